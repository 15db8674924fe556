/*
 * Text goes to the modem one character at a time, and hanging up, resetting and marking the line
 * busy are built on that. Configured commands have their macros and bars expanded, then pass
 * through `SendModemCommand`, which first undoes a busy state or a low DTR and then hands the text
 * to a `CommandSender`. `ModemUnbusy` sends through the same function that calls it, so the order
 * in which `ModemIsBusy` changes matters. Delays and limits are in tenths of a second.
 */
#include "line/modem/modem_commands.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/status_line.h"
#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/modem/control_mnemonics.h"
#include "line/modem/dial_window.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr int kHalfSecond = 5;
constexpr int kLongestPacingUnit = 10;
constexpr int kCommandLimitTenths = 50;
constexpr int kCarrierDropTenths = 50;
constexpr int kHangUpAnswerTenths = 20;

constexpr char kLongPause = '~';
constexpr char kShortPause = '`';
constexpr char kLowerDtr = 'v';
constexpr char kRaiseDtr = '^';

// One command on its way into the transmit ring.
class CommandSender {
 public:
  CommandSender(std::string_view command, Interpret interpret)
      : command_(ExpandControlMnemonics(command)), interpret_(interpret == Interpret::kYes) {}

  // Two limits run together. The character limit starts afresh with each character the port
  // accepts; the overall limit is extended only by pauses, so reopening the port uses up part of
  // it.
  void Send() {
    while (position_ < command_.size() && !DeadlinePassed(overall_limit_)) {
      if (!interpret_ || !ObeyControl()) PutCharacter();
      if (DeadlinePassed(character_limit_)) {
        // An accepted character clears `retried_`, so the command is abandoned only when the port
        // stalls again before taking anything after the reopening.
        if (retried_) {
          g_modem.ModemPortTimeout = true;
          return;
        }
        ReopenPort();
      }
      // Carrier lost during a call ends the command midway, without setting `ModemPortTimeout`.
      if (g_port.ComOnline && !ComCarrier()) return;
    }
    // Waits for the queued characters to leave. Without carrier this ends after a single tenth.
    do {
      DelayTenths(1);
    } while (!ComOutputEmpty() && !DeadlinePassed(overall_limit_) && ComCarrier());
  }

 private:
  // False when the character at the position is one to send.
  bool ObeyControl() {
    const char c = command_[position_];
    if (c == kLongPause) {
      Pause("Delaying 1s", kTenthsPerSecond);
    } else if (c == kShortPause) {
      Pause("Delaying .5s", kHalfSecond);
    } else if ((c != kLowerDtr && c != kRaiseDtr) || Doubled()) {
      return false;
    } else if (c == kLowerDtr) {
      ModemTrace("Lowering DTR");
      ComLowerDtr();
    } else {
      ModemTrace("Raising DTR");
      ComRaiseDtr();
    }
    ++position_;
    return true;
  }

  // Lets a doubled control through as text: for "vvx", `ObeyControl` declines, `PutCharacter`
  // sends one "v" and moves on by 2, to the "x". Uninterpreted text sends both.
  bool Doubled() const {
    const std::string_view rest = std::string_view(command_).substr(position_);
    return interpret_ && (rest.starts_with("vv") || rest.starts_with("^^"));
  }

  void Pause(std::string_view trace, int tenths) {
    ModemTrace(trace);
    DelayTenths(tenths);
    // A requested pause must not count as a stall, so both limits move back by its length.
    for (Deadline* limit : {&character_limit_, &overall_limit_}) *limit->AtMs += int64_t{tenths} * kMsPerTenth;
  }

  void PutCharacter() {
    // The position stays put when the ring is full; the loop in `Send` tries the same character
    // again after checking the limits.
    if (!ComOutputRoom()) return ComWaitForRoom();
    ComPutChar(command_[position_]);
    position_ += Doubled() ? 2 : 1;
    character_limit_ = SetDeadline(character_tenths_);
    retried_ = false;
  }

  // The command starts again from its first character, so what is still queued from the first
  // attempt is purged, and controls already obeyed are obeyed again.
  void ReopenPort() {
    ComPurgeInput();
    ComPurgeOutput();
    ComClose();
    DelayTenths(kHalfSecond);
    ComOpen(DtrAtOpen::kLowered);
    DelayTenths(kHalfSecond);
    ComRaiseDtr();
    character_limit_ = SetDeadline(character_tenths_);
    position_ = 0;
    retried_ = true;
  }

  const std::string command_;
  const bool interpret_;
  // Speed class 0 gives 2 * 5 = 10 tenths, one second; class 8 and above reach the cap of 10 * 5 =
  // 50 tenths. The limits below are initialised from this member, so it must stay declared before
  // them.
  const int character_tenths_ = std::min(g_port.ComSpeedClass + 2, kLongestPacingUnit) * kHalfSecond;
  Deadline character_limit_ = SetDeadline(character_tenths_);
  Deadline overall_limit_ = SetDeadline(character_tenths_ + kCommandLimitTenths);
  size_t position_ = 0;
  bool retried_ = false;
};

void HangUpByCommand() {
  ModemTrace("DropLine: Not using DTR");
  WaitModemDelay();
  ComPurgeInput();
  SendConfiguredCommand(g_mailer.Modem.EscapeCommand);
  // The escape goes out at the rate of the connection; only then is the port set back, so that the
  // hang-up command uses the configured rate.
  if (PortOffConfiguredRate()) {
    ModemTrace("DropLine: Setting up port");
    ComSetLine8N1(g_port.ComLockedRate);
  }
  WaitModemDelay();
  ComPurgeInput();
  SendConfiguredCommand(g_mailer.Modem.HangUpCommand);
  WaitModemDelay();
}

// False when carrier has survived.
bool HangUpByDtr() {
  // The limit starts before the modem delay, which therefore counts towards the five seconds.
  const Deadline limit = SetDeadline(kCarrierDropTenths);
  ModemTrace("DropLine: Lowering DTR");
  ComLowerDtr();
  WaitModemDelay();
  while (ComCarrier() && !DeadlinePassed(limit)) GiveTimeSlice();
  // Sampled while DTR is still low; DTR is raised again whatever the outcome.
  const bool dropped = !ComCarrier();
  ModemTrace("DropLine: Raising DTR");
  ComRaiseDtr();
  return dropped;
}

// Without a carrier the modem takes commands as it is, and the escape's guard times would only hold the operator up.
void EscapeIfOnline() {
  if (!ComCarrier()) return;
  SendConfiguredCommand(g_mailer.Modem.EscapeCommand);
  WaitModemDelay();
}

// Waits up to two seconds for the first character of an answer but reads nothing, so the answer
// stays in the port.
void AwaitHangUpAnswer() {
  const Deadline limit = SetDeadline(kHangUpAnswerTenths);
  while (!ComCharReady() && !DeadlinePassed(limit)) ComWaitForData();
  WaitModemDelay();
}

}  // namespace

void SendModemCommand(std::string_view command, Interpret interpret) {
  if (g_modem.ModemIsBusy) ModemUnbusy();
  // Cleared after `ModemUnbusy`, whose own commands may set it, so that the flag speaks for this
  // command alone.
  g_modem.ModemPortTimeout = false;
  if (RaiseLowDtr()) WaitModemDelay();
  CommandSender(command, interpret).Send();
}

void SendConfiguredCommand(std::string_view command) {
  // Macros are expanded first, so a bar that comes out of a macro also becomes a carriage return.
  SendModemCommand(BarsToCarriageReturns(ExpandMacros(command)), Interpret::kYes);
}

std::string BarsToCarriageReturns(std::string_view text) { return ReplaceChar(text, '|', ascii::kCr); }

bool RaiseLowDtr(std::string_view trace_prefix) {
  if (!g_port.ComDtrLow) return false;
  ModemTrace(std::string(trace_prefix) + "DTR is off, raising it");
  ComRaiseDtr();
  return true;
}

void WaitModemDelay() { DelayTenths(g_mailer.Modem.DelayTenths); }

bool PortOffConfiguredRate() { return !g_port.ComRateLocked && g_port.ComCurrentRate != g_port.ComLockedRate; }

void DropLine() {
  ComResumeOutput();
  const bool dtr_only = g_mailer.Has(MailerOption::kHangUpByDtrOnly);
  if (!dtr_only) HangUpByCommand();
  // Reached with carrier either because the command failed or because only DTR is allowed. When a
  // command has already ended the call, neither branch runs.
  if (ComCarrier()) {
    HangUpByDtr() ? AwaitHangUpAnswer() : ModemShakeup();
  } else if (dtr_only) {
    ModemTrace("DropLine: Sending <CR><CR>");
    SendModemCommand("\r\r", Interpret::kNo);
    WaitModemDelay();
    AwaitHangUpAnswer();
  }
  ModemTrace("DropLine: Done");
}

void ModemShakeup() {
  ModemTrace("Shakeup: Sending <CR><CR>");
  SendModemCommand("\r\r", Interpret::kNo);
  // Each pulse is one second high, then one second low, and DTR is left raised.
  for (int pulse = 0; pulse < 2; ++pulse) {
    DelayTenths(kTenthsPerSecond);
    ModemTrace("Shakeup: Lowering DTR");
    ComLowerDtr();
    DelayTenths(kTenthsPerSecond);
    ModemTrace("Shakeup: Raising DTR");
    ComRaiseDtr();
  }
  WaitModemDelay();
  ModemTrace("Shakeup: Done");
}

void ModemBusyOut() {
  if (g_modem.ModemIsBusy) return;
  if (g_mailer.Has(MailerOption::kBusyByDtr)) {
    ComLowerDtr();
  } else {
    WaitModemDelay();
    EscapeIfOnline();
    SendConfiguredCommand(g_mailer.Modem.BusyCommand);
  }
  // Set last: `SendModemCommand` would otherwise see a busy modem and undo the state before
  // sending the busy command.
  g_modem.ModemIsBusy = true;
}

void ModemUnbusy() {
  if (!g_port.ComDtrLow && !g_modem.ModemIsBusy) return;
  ComRaiseDtr();
  // Cleared before the commands below; otherwise `SendModemCommand` would call this function again
  // without end.
  g_modem.ModemIsBusy = false;
  if (!g_mailer.Has(MailerOption::kBusyByDtr)) {
    EscapeIfOnline();
    SendConfiguredCommand(g_mailer.Modem.HangUpCommand);
  }
  WaitModemDelay();
}

void ModemTrace(std::string_view text) {
  if (!g_options.ModemDebug || g_program.TerminalModeActive || g_modem.ScriptRunning) return;
  const std::string line = kDebugLogClass + (" [ModemDebug] " + std::string(text));
  if (g_modem.ModemTraceToLog) {
    LogWrite(line);
  } else if (DialWindow* window = CurrentDialWindow()) {
    window->AddLine(line);
  } else {
    ShowStatus(StatusMode::kActivity, line);
  }
}

}  // namespace qx
