#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/input/sounds.h"
#include "platform/flags.h"

namespace qx {

// The first option set.
enum class MailerOption : uint32_t {
  kRefuseUnlistedNodes = 0x00000001,
  kStartAsTerminal = 0x00000004,
  kHangUpByDtrOnly = 0x00000008,
  kPulseDtrBeforeDial = 0x00000010,
  kBusyByDtr = 0x00000020,         // DTR low makes the modem busy, and stays low when the port is closed
  kAnswerAfterDelay = 0x00000040,  // the mailer answers calls itself; see also ExtraOption::kAnswerAfterRings
  kResyncAfterRateChange = 0x00000080,
  kLockedPortSpeed = 0x00000100,
  kIndicateOwnUsersOnly = 0x00000400,  // only mail to a configured user lights "Mail"
  kDeleteEmptyMessages = 0x00001000,
  kMailOnly = 0x00002000,               // no human callers
  kAnyPacketCountsAsMail = 0x00008000,  // for the exit and the semaphore on received mail
  kAkaByZone = 0x00010000,
  kRefuseUnlistedPoints = 0x00040000,
  kRows50 = 0x00200000,
  kPresentAllAkas = 0x01000000,
  kSteadyIndicators = 0x02000000,     // "Mail" and "Fax" do not blink
  kAnyFileCountsAsMail = 0x04000000,  // a fax too
  kKeepVideoMode = 0x08000000,
  kNoTimeInStatusLines = 0x20000000,
  kCustomPalette = 0x40000000,
  kHumanCallersOnly = 0x80000000,
};
QX_FLAGS(MailerOption);

// The second option set.
enum class ExtraOption : uint32_t {
  kReceiveFaxInternally = 0x0001,
  kCallerId = 0x0002,
  kUseRequestProcessor = 0x0004,
  kIgnoreSecondRing = 0x0020,  // the second ring response counts as a failure response
  kAnswerRingDuringInit = 0x0040,
  kAnswerAfterRings = 0x0080,  // AnswerAfter counts rings
  kSyncTimeWithoutUtc = 0x0200,
  kRows28 = 0x0400,
  kRows33 = 0x0800,
  kSortQueueByDestination = 0x1000,  // wins over kSortQueueByFileName
  kSortQueueByFileName = 0x2000,
  kNoScriptField = 0x4000,  // in the poll, send mail and change destination dialogs
};
QX_FLAGS(ExtraOption);

// A daily window; it may run past midnight.
struct TimeWindow {
  uint8_t StartHour = 0;
  uint8_t StartMinute = 0;
  uint8_t EndHour = 0;
  uint8_t EndMinute = 0;
};

// A connect text that stands for a fixed speed.
struct ConnectStringEntry {
  std::string Text;
  uint32_t Speed = 0;  // 0: entry not used
};

// The configured modem responses; a closing "|" makes one match only a whole line.
struct ModemResponses {
  std::string Ok;          // result 1
  std::string Error;       // result 2
  std::string Ring;        // result 3
  std::string SecondRing;  // result 7
  std::string NoDialTone;  // result 8
  std::string Voice;       // result 9
  std::string Busy;        // result 10
  std::string NoCarrier;   // result 11
  std::array<ConnectStringEntry, 5> FixedConnects;
  std::string Connect;
  std::string FaxConnect;
};

// The bit rate that a port speed code stands for, or nothing for a code that stands for none: each user says what
// an unknown code gives there.
constexpr std::optional<int> RateOfSpeedCode(int code) {
  constexpr std::array<std::pair<int, int>, 12> kSpeedCodes = {{{30, 300},
                                                                {12, 1200},
                                                                {75, 1200},
                                                                {24, 2400},
                                                                {48, 4800},
                                                                {96, 9600},
                                                                {19, 19200},
                                                                {38, 38400},
                                                                {57, 57600},
                                                                {64, 64000},
                                                                {115, 115200},
                                                                {128, 128000}}};
  const auto* known = std::ranges::find(kSpeedCodes, code, &std::pair<int, int>::first);
  if (known == kSpeedCodes.end()) return std::nullopt;
  return known->second;
}

// Port and modem. In the commands "|" stands for a carriage return, and macros are not yet expanded.
struct ModemSetup {
  uint8_t PortNumber = 0;  // COM1 is 1; 0 also means the first port
  uint16_t SpeedCode = 0;
  uint8_t DelayTenths = 0;  // the pause around commands
  std::array<std::string, 3> InitStrings;
  std::string EscapeCommand;     // before the hang-up, busy and on-line commands
  std::string BusyCommand;       // takes the modem off-hook
  std::string HangUpCommand;     // also ends the busy state
  std::string OnlineCommand;     // after a change of the port rate, with kResyncAfterRateChange
  std::string AfterCallCommand;  // when the line is back at the port speed
  std::string ExitCommand;
  std::string DialCommand;  // callers want g_system.DialPrefix, which is ready to send
  // Entry 0 follows the dial command by default; a number that begins with one of the others has that in its place.
  std::array<std::string, 11> DialTexts;
  std::string DialSuffix;
  std::string FirstAnswerString;
  std::string SecondAnswerString;
  uint8_t AnswerAfter = 0;   // rings with kAnswerAfterRings, else tenths of a second
  uint8_t RingingLimit = 0;  // "RINGING" responses before a dial is given up; 0: no limit
  ModemResponses Responses;
};

// Errorlevels below this one are the program's own; a BBS, fax, voice or external-mail level counts from here.
inline constexpr uint8_t kLowestProgramLevel = 31;

enum class ExternalMailFlag : uint8_t {
  kInbound = 0x02,
  kOutbound = 0x04,
};
QX_FLAGS(ExternalMailFlag);

// Text from the line that hands the call to EXTMAIL.CMD.
struct ExternalMailString {
  std::string Text;
  Flags<ExternalMailFlag> Directions;
  uint8_t Level = 0;  // below kLowestProgramLevel: entry not used
};

// Human callers. The files are names as configured.
struct BbsSetup {
  uint8_t Level = 0;  // the incoming-call errorlevel; 0: there is no BBS
  int32_t LowestSpeed = 0;
  int32_t HighestSpeed = 0;  // 0: no limit
  std::string PassOnFile;    // sent to a caller who is passed to the BBS
  std::string RefusalFile;   // sent while human callers are not taken
  std::string TooSlowFile;   // sent when the connect speed is outside the range
};

enum class RequestFlag : uint8_t {
  kRequestsOff = 0x02,
  kListedSystemsOnly = 0x04,
  kTimeWindow = 0x08,
};
QX_FLAGS(RequestFlag);

enum class RequestDay : uint8_t {
  kSaturday = 0x01,
  kFriday = 0x02,
  kThursday = 0x04,
  kWednesday = 0x08,
  kTuesday = 0x10,
  kMonday = 0x20,
  kSunday = 0x40,
  kEveryDay = 0x80,  // only when it stands alone
};
QX_FLAGS(RequestDay);

// The file-request server. A limit of 0 is no limit; the texts are as configured.
struct RequestSetup {
  Flags<RequestFlag> Options;
  TimeWindow Window;
  Flags<RequestDay> Days;
  int32_t MinimumSpeed = 0;
  uint8_t MaxRequestFiles = 0;
  uint16_t MaxRequestMinutes = 0;
  uint16_t MaxRequestKBytes = 0;
  std::string DirListFile;
  std::string SecureDirListFile;
  std::string AliasFile;
  std::string SecureAliasFile;
  std::string FailureTemplateFile;
  std::string RequestProcessorCmd;
};

enum class UserKeyFlag : uint8_t {
  kWaitForKey = 0x01,
  kRescan = 0x02,
};
QX_FLAGS(UserKeyFlag);

struct UserFunctionKey {
  std::string Command;
  std::string Label;
  Flags<UserKeyFlag> Options;
};

// What SETUP.QX keeps of the password that messages to QXSERVER must carry: two CRC-32 values of it in upper case.
struct ServerPasswordCheck {
  // The start value of the second CRC. Changing it invalidates the password in every existing SETUP.QX.
  static constexpr uint32_t kSecondSeed = 0x51585356;

  uint32_t First = 0;
  uint32_t Second = 0;

  static ServerPasswordCheck Of(std::string_view password);
  bool Configured() const { return *this != Of(""); }
  bool operator==(const ServerPasswordCheck&) const = default;
};

// The mailer's section of SETUP.QX. The offsets and the lengths of the texts are in setup_layout.h.
struct MailerSetup {
  std::string LogFile;  // empty: no log
  uint16_t LogLevelMask = 0;
  Flags<MailerOption> Options;
  Flags<ExtraOption> ExtraOptions;
  Flags<SoundOption> Sounds;
  TimeWindow SoundWindow;
  std::array<uint8_t, 11> Colours{};

  ModemSetup Modem;
  BbsSetup Bbs;
  RequestSetup Requests;
  uint8_t HandshakeSeconds = 0;

  uint8_t MailErrorlevel = 0;  // 0: no exit on received mail; an event can override it
  uint8_t FaxLevel = 0;
  uint8_t VoiceLevel = 0;
  std::array<ExternalMailString, 10> ExternalMail;
  std::string MailReceivedSemaphore;

  uint8_t BusyRetries = 0;         // an event can override it
  uint8_t RetryDelaySeconds = 0;   // an event can override it
  uint8_t FailedSessionLimit = 0;  // one more, and the system is given up
  uint16_t UndialableMinimumCost = 0;
  uint8_t HistoryDays = 0;
  ServerPasswordCheck ServerPassword;
  std::array<UserFunctionKey, 24> UserKeys;  // F1 to F12, then Shift-F1 to Shift-F12

  bool Has(MailerOption option) const { return Options.Has(option); }
  bool Has(ExtraOption option) const { return ExtraOptions.Has(option); }
  bool Has(SoundOption option) const { return Sounds.Has(option); }

  // Whether the mailer is set up to answer calls at all.
  bool AnswersCalls() const { return Has(MailerOption::kAnswerAfterDelay) || Has(ExtraOption::kAnswerAfterRings); }
};

// Written by: startup/config.
inline MailerSetup g_mailer;

}  // namespace qx
