// ACTMONDB.QX, in which every task of an installation tells monitoring programs what it is doing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/flags.h"

namespace qx {

enum class ActivityState : uint32_t {
  kAlive = 0x000001,
  kFrozen = 0x000002,
  kInSession = 0x000004,
  kTerminal = 0x000008,
  kDialling = 0x000010,
  kAnswering = 0x000020,
  kRinging = 0x000040,
  kExitUserBreak = 0x000080,
  kExitMailReceived = 0x000100,
  kExitIncomingCall = 0x000200,
  kExitError = 0x000400,
  kExitOther = 0x000800,
  kProcessingMail = 0x001000,  // preparing or unpacking
  kWaiting = 0x002000,
  kProcessingServerRequests = 0x100000,
  kOperatorBusy = 0x010000,  // in a console screen or a child program
  kMailIndicator = 0x020000,
  kFaxIndicator = 0x040000,
  kUndialableIndicator = 0x080000,
  kClearedAtOpen = 0x20000000,
};
QX_FLAGS(ActivityState);

enum class ActivityCode : uint32_t {
  kIdle = 0,
  kReceivingFile = 1002,
  kReceivingFax = 1003,
  kSendingFile = 1004,
  kProcessingFileRequests = 1006,
  kExitForFax = 2000,
  kPrintingFax = 2001,
  kPreparingOutbound = 2002,
  kUnpacking = 2003,
  kPackingHistory = 2004,
  kProcessingServerRequests = 2006,
  kExiting = 2007,
  kConsoleServices = 3000,
  kTransmitFiles = 3001,
  kRequestFiles = 3002,
  kQueueManager = 3003,
  kMessageEditor = 3004,
  kSetupProgram = 3005,
  kOsShell = 3006,
  kUserKeyProgram = 3007,
  kViewingHistory = 3008,
  kUndialableEditor = 3009,
  kForcePoll = 3010,
  kAddingToQueue = 3011,
  kNodelistManager = 3012,
};

enum class ActivitySessionKind : uint32_t {
  kRunning = 0x00000001,
  kOriginating = 0x00000008,
  kOtherHandshake = 0x08000000,
  kZedZap = 0x10000000,
  kEmsi = 0x20000000,
};
QX_FLAGS(ActivitySessionKind);

// The running or last session. The texts are cut to their fields when they are written.
struct ActivitySession {
  Flags<ActivitySessionKind> Kind;
  uint32_t StartTime = 0;
  uint32_t FilesSent = 0;
  uint32_t BytesSent = 0;
  uint32_t FilesReceived = 0;
  uint32_t BytesReceived = 0;
  std::string SystemName;
  std::string Location;
  std::string Address;
};

// This task's entry. Change it, then call UpdateActivityMonitor.
struct ActivityRecord {
  // Clears kWaiting, kRinging, kAnswering, kDialling and kInSession, and sets `state`.
  void Enter(ActivityState state);

  Flags<ActivityState> State;
  // The three indicator bits. They are kept apart, so that saving and restoring State does not touch them.
  Flags<ActivityState> ActivityStatusBits;
  ActivityCode Code = ActivityCode::kIdle;
  std::string StatusText;
  bool NoCalls = false;
  ActivitySession Session;
};
// Written by: console/menu, line/modem, line/watch, mail/outbound, mail/store, mail/unpack, programs/qx2, session/call,
// session/fax, session/loop, startup, transfer/support.
inline ActivityRecord g_activity;

std::string ActivityMonitorFileName();

// Creates the file when it is missing and checks it; a wrong header fails with kInvalidFormat. Does nothing with the
// NOACTMON option.
[[nodiscard]] bool OpenActivityMonitor();

// Writes g_activity, if the monitor was opened. A failure needs no care: the next update writes everything again.
bool UpdateActivityMonitor();

// Sets the code and the status text, and updates the monitor.
void ReportActivity(ActivityCode code, std::string_view text = {});

// Reports that the operator is busy in a console screen or a child program, until it is destroyed.
class OperatorActivity {
 public:
  explicit OperatorActivity(ActivityCode code);
  ~OperatorActivity();
  OperatorActivity(const OperatorActivity&) = delete;
  OperatorActivity& operator=(const OperatorActivity&) = delete;

 private:
  Flags<ActivityState> previous_state_;
};

}  // namespace qx
