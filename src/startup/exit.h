// The entry to the orderly exit. The sequence itself needs the port, the nodelist and the mail, so the program owns it.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/process/hook.h"

namespace qx {

// The low byte is one of these reasons or an errorlevel; the second byte says who chose an errorlevel.
enum class ExitReason : uint32_t {
  kNormal = 0,
  kInternalError = 1,
  kExternalError = 2,
  kDiskSpace = 3,
  kModemNotResponding = 4,
  kModemInitFailed = 5,
  kPortRevision = 6,
  kNoPort = 7,
  kAlreadyLoaded = 8,
  kOutOfMemory = 9,
  kUserBreak = 10,
  kEvent = 12,  // ends with the current event's errorlevel
  kTooManyEvents = 13,
};

enum class ExitKind : uint8_t {
  kReason = 0,
  kOperator = 2,
  kRequested = 0x10,
};

constexpr ExitReason MakeExitReason(ExitKind kind, uint8_t level) {
  return static_cast<ExitReason>(static_cast<uint32_t>(kind) << 8 | level);
}
constexpr ExitKind KindOf(ExitReason reason) { return static_cast<ExitKind>(static_cast<uint32_t>(reason) >> 8); }
constexpr uint8_t LevelOf(ExitReason reason) { return static_cast<uint8_t>(reason); }

// A configured errorlevel, such as that for received mail. The values 1 to 13 act as the reasons above.
constexpr ExitReason ConfiguredExit(uint8_t level) { return MakeExitReason(ExitKind::kReason, level); }
// The operator typed the errorlevel into the exit dialog.
constexpr ExitReason OperatorExit(uint8_t level) { return MakeExitReason(ExitKind::kOperator, level); }
// A console key or an exit semaphore asked for it; the caller has logged that.
constexpr ExitReason RequestedExit(uint8_t level) { return MakeExitReason(ExitKind::kRequested, level); }

// Logs the reason, leaves modem, port, files, semaphores and screen in order, and ends the program with the reason's
// errorlevel. `directory` is the one that is short of space, for kDiskSpace.
[[noreturn]] void ExitWithReason(ExitReason reason, std::string_view directory = {});

// What ExitWithReason runs. It must not return.
// Written by: programs/qx2.
inline Hook<void(ExitReason, std::string_view directory)> g_exit_sequence_hook{"exit sequence"};

}  // namespace qx
