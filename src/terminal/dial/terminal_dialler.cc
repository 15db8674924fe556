#include "terminal/dial/terminal_dialler.h"

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/paths.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/modem/connect_line.h"
#include "line/modem/dial_number.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_results.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "script/dial_script.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "terminal/dial/dial_keys.h"
#include "terminal/dial/retry_wait.h"
#include "terminal/state/active_profile.h"
#include "terminal/state/connection.h"
#include "terminal/state/modem_strings.h"
#include "terminal/state/terminal_state.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kConnectLimitTenths = 1200;
constexpr int kCarrierPollTenths = 5;
// A modem delay below this is too short for a modem to take in a rule's command, and is waited twice.
constexpr int kShortDelayTenths = 4;

enum class Attempt : uint8_t { kConnected, kNoConnection, kRingingLimit, kAborted };

void PurgePort() {
  ComPurgeInput();
  ComPurgeOutput();
}

// Any character makes a modem that is dialling give up.
void InterruptModem() { ComSendString("\r\r"); }

void Send(std::string_view text) { SendModemString(text, WaitDrain::kYes, ModemStringUse::kDialling); }

std::string WithoutDashes(std::string_view text) {
  return g_options.NoDash ? RemoveChar(text, '-') : std::string(text);
}

std::string WithoutLineEnd(std::string text) { return text.erase(text.find_last_not_of(ascii::kCr) + 1); }

void PulseModemDtr() {
  for (int pulse = 0; pulse < 2; ++pulse) {
    ComLowerDtr();
    WaitModemDelay();
    ComRaiseDtr();
    WaitModemDelay();
  }
}

bool ConfirmNoDialCall() {
  return ChoiceDialog({.Title = "Dial",
                       .Message = "System configured as NoDial, do you want to dial anyway?",
                       .Buttons = {Highlighted("Y") + "es", Highlighted("N") + "o"},
                       .Hotkeys = {'Y', 'N', kChoiceCancelled},
                       .DefaultKey = 'N'}) == 'Y';
}

// False when the call is not to be made.
bool ApplyModemRules(const NodeTraits& node, DialWindow& window) {
  const ModemRules rules = ReadModemRules(node);
  const bool short_delay = g_mailer.Modem.DelayTenths < kShortDelayTenths;
  for (const std::string& command : rules.Commands) {
    window.AddLine("Sending: " + command);
    Send(command);
    if (short_delay) WaitModemDelay();
    if (TakeDialKey() == Key::kEsc) return false;
  }
  if (rules.NoDial && !ConfirmNoDialCall()) return false;
  if (!rules.Commands.empty()) {
    WaitModemDelay();
    if (short_delay) WaitModemDelay();
  }
  return true;
}

bool IsProgress(ModemResultCode code) {
  using enum ModemResultCode;
  return code == kOk || IsRinging(code) || code == kDialing || code == kConnecting || code == kAlerting ||
         code == kCallSent || code == kAutoStream;
}

// The line that ended the wait stays in `ModemResponseLine`.
Attempt WaitDialResult(DialWindow& window) {
  ConnectTexts texts;
  int rings = 0;
  for (const Deadline limit = SetDeadline(kConnectLimitTenths); !DeadlinePassed(limit);) {
    if (TakeDialKey() == Key::kEsc) return Attempt::kAborted;
    RefreshAliveSemaphore();
    const ModemResultCode code = ReadModemResult();
    if (code == ModemResultCode::kNone) continue;
    if (IsProgress(code)) {
      window.AddLine(g_modem.ModemResponseLine);
      if (IsRinging(code) && ++rings == g_mailer.Modem.RingingLimit) return Attempt::kRingingLimit;
    } else if (!texts.Keep(code, g_modem.ModemResponseLine)) {
      return HandleModemConnect(texts, code) != 0 ? Attempt::kConnected : Attempt::kNoConnection;
    }
    ClearModemResponse();
  }
  return Attempt::kNoConnection;
}

class Dialler {
 public:
  explicit Dialler(const TerminalCall& call) : call_(call) {}

  CallEnd Run();

 private:
  bool ByScript() const { return !call_.Script.empty(); }
  void PrepareAttempt() const;
  Attempt RunScript();
  Attempt DialModem();
  void SendNumber(const DialParts& number, DialWindow& window);
  // Shows and logs the modem's last line; false when the operator answers it with Esc.
  bool ReportResponse() const;
  void BeginCall() const;

  const TerminalCall& call_;
  // The number or the script, for the log.
  std::string dialled_;
};

CallEnd Dialler::Run() {
  ClearModemResponse();
  while (true) {
    PrepareAttempt();
    const Attempt attempt = ByScript() ? RunScript() : DialModem();
    if (attempt == Attempt::kConnected) {
      BeginCall();
      return CallEnd::kConnected;
    }
    InterruptModem();
    if (attempt == Attempt::kRingingLimit) ShowBriefMessage("Maximum number of RINGING messages reached");
    WaitModemDelay();
    // What is left may be the modem's echo of a hidden prefix.
    ComPurgeInput();
    if (attempt == Attempt::kAborted) return CallEnd::kAborted;
    if (!ReportResponse() || !call_.Retry) break;
    ComPurgeInput();
    if (!DialRetryWait()) break;
  }
  WaitModemDelay();
  return CallEnd::kFailed;
}

void Dialler::PrepareAttempt() const {
  g_terminal.Online = false;
  // The last call may have ended while a window was open, unseen by the main loop; its password is not for this host.
  ResetProfilePassword();
  PurgePort();
  InterruptModem();
  WaitModemDelay();
  ComPurgeInput();
  g_port.ErrorCorrection = false;
  g_call.Remote = {};
  g_call.Remote.SystemName = call_.Info.SystemName;
  g_session.RemoteMailerText.clear();
}

Attempt Dialler::RunScript() {
  dialled_ = call_.Script;
  TerminalLog("+ Calling " + call_.Info.SystemName + " (" + call_.Script + ")");
  // A script refuses a line that is not idle, and the modem's echo may have come while the log went to disk.
  ComPurgeInput();
  const ScriptOutcome outcome = RunDialScript({.FileName = SystemFile(FileNamePart(call_.Script)),
                                               .SystemName = call_.Info.SystemName,
                                               .PhoneSpec = call_.Info.PhoneNumber,
                                               .SysNum = call_.Info.PhoneNumber,
                                               .Speed = call_.Speed});
  if (outcome.Result != ScriptResult::kSuccess) {
    // The terminal's log is buffered, and it may be long before another line takes the script's complaint with it.
    CommitLog();
    DropLine();
    PurgePort();
    return outcome.Result == ScriptResult::kFailed ? Attempt::kNoConnection : Attempt::kAborted;
  }
  if (outcome.GotCarrier) {
    MarkTimerRunning();
  } else {
    StartConnectionTimer();
  }
  return Attempt::kConnected;
}

Attempt Dialler::DialModem() {
  if (g_mailer.Has(MailerOption::kPulseDtrBeforeDial)) PulseModemDtr();
  const DialParts number =
      SplitPhoneNumber(ExpandMacros(call_.Info.PhoneNumber), call_.Node ? SplitSuffix::kYes : SplitSuffix::kNo);
  DialInfo info = call_.Info;
  info.PhoneNumber = WithoutDashes(number.Phone);
  DialWindow window(info);
  if (call_.Node && !ApplyModemRules(*call_.Node, window)) return Attempt::kAborted;

  TerminalLog("+ Calling " + info.SystemName + ", " + WithoutLineEnd(number.Phone) + WithoutLineEnd(number.Suffix));
  SendNumber(PrepareDialParts(number), window);
  WaitModemDelay();
  ClearModemResponse();
  const Attempt attempt = WaitDialResult(window);
  if (attempt == Attempt::kConnected) StartConnectionTimer();
  return attempt;
}

void Dialler::SendNumber(const DialParts& number, DialWindow& window) {
  dialled_ = WithoutLineEnd(number.Phone);
  const std::string command = WithoutDashes(ExpandMacros(g_mailer.Modem.DialCommand));
  window.AddLine("Sending: " + command + number.Shown());
  Send(command + number.Dialled());
  Send(WithoutDashes(ExpandMacros(g_mailer.Modem.DialSuffix)));
}

bool Dialler::ReportResponse() const {
  if (ByScript()) return true;
  const std::string line = g_modem.ModemResponseLine;
  TerminalLog("= " + line);
  if (line.empty()) return true;
  g_port.ErrorCorrection = ConnectHasErrorCorrection(line);
  const std::optional<Key> key = ShowBriefMessage("Modem reports " + line);
  if (key == Key::kAltQ) PushKeyWord(Key::kAltQ);
  return key != Key::kEsc && key != Key::kAltQ;
}

void Dialler::BeginCall() const {
  g_terminal.Online = true;
  g_terminal.IemsiSessionActive = false;
  if (TerminalHas(TerminalFlag::kConnectBeep)) ChirpBeep();
  ReportResponse();
  std::string& name = g_call.Remote.SystemName;
  if (name.empty() || call_.Manual) name = "Manual connection";
  TerminalLog("+ Connected to " + name + ", " + dialled_);
  // The modem lines are polled. Until carrier has been seen, the main loop would take the call for ended.
  ComAwaitCarrier(/*present=*/true, kCarrierPollTenths);
}

}  // namespace

CallEnd DialTerminalNumber(const TerminalCall& call) {
  if (call.Info.PhoneNumber.empty() && call.Script.empty()) return CallEnd::kFailed;
  return Dialler(call).Run();
}

}  // namespace qx
