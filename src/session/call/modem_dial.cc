#include "session/call/modem_dial.h"

#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/process/scoped.h"
#include "foundation/status/clock_display.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "session/call/ext_mail.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

using enum ModemResultCode;

constexpr int kConnectLimitTenths = 1200;
constexpr int kDrainLimitTenths = 30;
constexpr int kBusyRecheckTenths = 50;
constexpr int kCancelCheckTenths = 20;

// The results that end a dial without a connection.
bool EndsDial(ModemResultCode code) {
  return code == kError || code == kRing || (code >= kSecondRing && code <= kNoCarrier);
}

}  // namespace

bool DrainModemResponses() {
  if (!ComCharReady()) return true;
  if (EscPressed() || ComCarrier()) return false;
  const ScopedValue collecting(g_modem.ModemCollectAll, true);
  for (const Deadline limit = SetDeadline(kDrainLimitTenths); !DeadlinePassed(limit);) {
    const ModemResultCode code = ReadModemResult();
    if (code == kNone) continue;
    DialWindow* window = CurrentDialWindow();
    if (window != nullptr && code != kOtherLine) window->AddLine(g_modem.ModemResponseLine);
    ClearModemResponse();
    if (code == kOk || IsConnect(code)) return code == kOk;
  }
  return true;
}

void WakeModem() {
  RaiseLowDtr("Dial: ");
  if (ComCarrier()) return ModemShakeup();
  ModemTrace("Dial: Sending <CR>");
  SendModemCommand("\r", Interpret::kNo);
}

DialEnd ModemDial::Run() {
  if (!PrepareModem() || ComCarrier()) return DialEnd::kNotDialled;
  SendNumber();
  ClearModemResponse();
  const ScopedValue collecting(g_modem.ModemCollectAll, true);
  return AwaitResult();
}

bool ModemDial::PrepareModem() {
  if (!ResetModemByDtr() || !SendRuleCommands()) return false;
  if (!g_port.ComRateLocked && request_.Speed < g_port.ComLockedRate) ComSetLine8N1(request_.Speed);
  return true;
}

bool ModemDial::ResetModemByDtr() {
  if (!g_mailer.Has(MailerOption::kPulseDtrBeforeDial)) return true;
  for (int pulse = 0; pulse < 2; ++pulse) {
    if (!g_port.ComDtrLow) {
      ModemTrace("Dial: Lowering DTR");
      ComLowerDtr();
    }
    const bool go_on = DialWait();
    ModemTrace("Dial: Raising DTR");
    ComRaiseDtr();
    if (!go_on || !DialWait()) return false;
  }
  return true;
}

bool ModemDial::SendRuleCommands() {
  if (request_.Commands.empty()) return true;
  if (!ResetModemByDtr()) return false;
  for (const std::string& command : request_.Commands) {
    window_.AddLine("Sending: " + command);
    SendModemCommand(BarsToCarriageReturns(command), Interpret::kYes);
    if (!DialWait() || !DrainModemResponses()) return false;
  }
  return true;
}

bool ModemDial::DialWait() {
  const Deadline end = SetDeadline(g_mailer.Modem.DelayTenths);
  while (!CancelCheck() && !EscPressed()) {
    if (DeadlinePassed(end)) return true;
    GiveTimeSlice();
  }
  return false;
}

void ModemDial::SendNumber() {
  const std::string shown = "Sending: " + g_system.DialPrefix + request_.Number.Shown();
  window_.AddLine(shown);
  ReportActivity(ActivityCode::kIdle, request_.Info.SystemName + ", " + request_.Info.AddressText + " (" +
                                          ReplaceChar(shown, '\r', '|') + ")");
  SendModemCommand(g_system.DialPrefix + request_.Number.Dialled(), Interpret::kYes);
}

DialEnd ModemDial::AwaitResult() {
  const Deadline limit = SetDeadline(kConnectLimitTenths);
  Deadline busy_recheck = SetDeadline(0);
  while (!EscPressed()) {
    UpdateClockDisplay();
    RefreshAliveSemaphore();
    if (const ModemResultCode code = ReadModemResult(); code != kNone) {
      const std::optional<DialEnd> end = TakeResult(code);
      // Left in place, a line would be the start of the next one, and RINGING would swallow the CONNECT behind it.
      if (end != DialEnd::kConnected) ClearModemResponse();
      if (end) return *end;
    }
    if (DeadlinePassed(limit) || CancelCheck()) return DialEnd::kNoConnection;
    if (DeadlinePassed(busy_recheck)) {
      if (request_.NodeTaken()) break;
      busy_recheck = SetDeadline(kBusyRecheckTenths);
    }
  }
  return DialEnd::kAborted;
}

std::optional<DialEnd> ModemDial::TakeResult(ModemResultCode code) {
  if (IsConnect(code)) {
    connect_ = code;
    return HandleModemConnect(texts_, code) != 0 ? DialEnd::kConnected : DialEnd::kAborted;
  }
  if (EndsDial(code)) {
    PushBackModemResult(code);
    return DialEnd::kNoConnection;
  }
  const std::string line = g_modem.ModemResponseLine;
  if (!texts_.Keep(code, line) && code != kOk && code != kOtherLine) {
    window_.AddLine(line);
    LogWrite("= " + line);
  }
  if (MatchExtMailString(line, CallSide::kOutbound)) return DialEnd::kAborted;
  if (IsRinging(code) && ++rings_ == g_mailer.Modem.RingingLimit) {
    return DialEnd::kRingingLimit;
  }
  return std::nullopt;
}

bool ModemDial::CancelCheck() {
  if (!cancelled_ && DeadlinePassed(next_cancel_check_)) {
    cancelled_ = CheckCancelSessionSemaphore({.Log = StatusMode::kLogOnly});
    next_cancel_check_ = SetDeadline(kCancelCheckTenths);
  }
  return cancelled_;
}

}  // namespace qx
