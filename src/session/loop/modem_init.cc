/*
 * Brings the modem into its configured state and decides what a failure means. `InitialiseModem`
 * repeats `MakeAttempt`, which clears the line, recovers from an earlier failure, sets the port
 * rate and sends the strings; `WaitModemOk` and `Judge` turn the modem's results into an `Answer`.
 * That answer travels back up to steer the loop, and `Conclude` turns the last one into the next
 * deadline or the end of the program.
 */
#include "session/loop/modem_init.h"

#include <optional>
#include <string>

#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/process/scoped.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/modem/connect_line.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kAttempts = 3;
constexpr int kOverallLimitTenths = 300;
constexpr int kAnswerLimitTenths = 40;
constexpr int kAfterErrorTenths = 20;
constexpr int kAfterHangUpTenths = 12;
constexpr int kRetryTenths = 600;

// How the modem took one string, or all of an attempt.
enum class Answer : uint8_t { kAccepted, kFailed, kCallArriving, kRingPushedBack, kQuit };

// A string of pauses and DTR changes draws no answer.
bool HasModemCommandText(std::string_view text) { return !AllCharsInSet(text, "~`v^\r"); }

// Sends a bare carriage return and lets two seconds pass before the next string, keeping the clock
// on the screen running.
Answer TakeError() {
  LogWrite("= " + g_modem.ModemResponseLine);
  ModemTrace("Sending <CR>");
  SendModemCommand("\r", Interpret::kNo);
  for (const Deadline end = SetDeadline(kAfterErrorTenths); !DeadlinePassed(end); GiveTimeSlice()) UpdateClockDisplay();
  return Answer::kFailed;
}

// None when the wait goes on.
std::optional<Answer> Judge(ModemResultCode code) {
  if (code != ModemResultCode::kOtherLine) {
    ShowStatus(StatusMode::kModemList, ShortModemResult(g_modem.ModemResponseLine));
  }
  if (code == ModemResultCode::kOk) return Answer::kAccepted;
  if (code == ModemResultCode::kError) return TakeError();
  if (code == ModemResultCode::kRing && g_mailer.Has(ExtraOption::kAnswerRingDuringInit)) {
    // Put back so that the ring can still be read, and answered, after the initialisation has
    // stopped.
    PushBackModemResult(code);
    return Answer::kRingPushedBack;
  }
  // Results such as a busy or an unknown line decide nothing, and the wait goes on. A connect, or
  // a ring that is not to be answered now, means that a call is in the way.
  if (code != ModemResultCode::kRing && !IsConnect(code)) return std::nullopt;
  g_loop_timers.ShowIdleAfterInit = true;
  return Answer::kCallArriving;
}

// Reads results until one decides or four seconds have passed; silence counts as a failure.
Answer WaitModemOk() {
  const ScopedValue collecting(g_modem.ModemCollectAll, true);
  ClearModemResponse();
  for (const Deadline limit = SetDeadline(kAnswerLimitTenths); !DeadlinePassed(limit); UpdateClockDisplay()) {
    if (QuitKeyWaiting()) return Answer::kQuit;
    const ModemResultCode code = ReadModemResult();
    if (code == ModemResultCode::kNone) continue;
    const std::optional<Answer> answer = Judge(code);
    ClearModemResponse();
    if (answer) return *answer;
  }
  return Answer::kFailed;
}

// The last string that draws an answer decides.
Answer SendInitStrings() {
  // Holds when no string draws an answer, so a configuration of empty strings or mere pauses
  // counts as accepted.
  Answer answer = Answer::kAccepted;
  int number = 0;
  for (const std::string& configured : g_mailer.Modem.InitStrings) {
    // Counted before empty strings are skipped, so the number in the trace is the string's place
    // in the configuration.
    ++number;
    if (QuitKeyWaiting()) return Answer::kQuit;
    if (configured.empty()) continue;
    ModemTrace("Sending Init-" + std::to_string(number));
    const std::string command = BarsToCarriageReturns(configured);
    SendModemCommand(command, Interpret::kYes);
    if (g_modem.ModemPortTimeout) {
      ShowStatus(StatusMode::kActivity, "! Modem port timeout");
      ExitWithReason(ExitReason::kModemNotResponding);
    }
    WaitModemDelay();
    // "~~v^\r" goes out without a wait, while "ATZ\r" waits for its answer.
    if (HasModemCommandText(command)) answer = WaitModemOk();
    // A failure does not stop the sequence: if the first string fails and the second gets an OK,
    // the attempt is accepted.
    if (answer != Answer::kAccepted && answer != Answer::kFailed) break;
  }
  return answer;
}

void HangUpStrayCall() {
  ModemTrace("Carrier is high");
  DropLine();
  DelayTenths(kAfterHangUpTenths);
  // Strings sent while a call holds the line would go to the remote and not to the modem, so a
  // carrier that stays up ends the program.
  if (ComCarrier()) ExitWithReason(ExitReason::kModemNotResponding);
  ModemTrace("Sending <CR><CR>");
  ComSendString("\r\r");
  ComPurgeInput();
}

// The second attempt merely waits three modem delays, for example 15 tenths for a delay of 5. The
// third drops the line and shakes up the modem.
void RecoverFromFailure(int attempt) {
  ModemTrace("Init problems?");
  if (attempt < kAttempts) {
    ModemTrace("Waiting");
    DelayTenths(3 * int64_t{g_mailer.Modem.DelayTenths});
    return;
  }
  ModemTrace("Attempting to resync");
  DropLine();
  DelayTenths(kAfterHangUpTenths);
  ModemShakeup();
  ComPurgeInput();
}

Answer MakeAttempt(int attempt, Answer previous) {
  // Set before anything is sent, so that an attempt cut short by Alt-Q still leaves the next
  // initialisation in the future.
  g_loop_timers.ModemInitDeadline = SetDeadline(kModemInitIntervalTenths);
  ModemTrace("Sending <CR><CR>");
  SendModemCommand("\r\r", Interpret::kNo);
  WaitModemDelay();
  RefreshAliveSemaphore();
  if (ComCarrier()) {
    HangUpStrayCall();
  } else if (previous != Answer::kAccepted) {
    RecoverFromFailure(attempt);
  }
  if (PortOffConfiguredRate()) {
    ModemTrace("Setting up port");
    ComSetLine8N1(g_port.ComLockedRate);
    WaitModemDelay();
  }
  return SendInitStrings();
}

void Conclude(Answer answer, int attempts) {
  if (answer == Answer::kQuit) return;
  // A ring that was pushed back counts as initialised as well, although the remaining strings were
  // not sent.
  if (answer != Answer::kFailed) {
    g_loop_timers.ModemInitDeadline = SetDeadline(kModemInitIntervalTenths);
    g_loop.ModemInitialised = true;
    if (answer == Answer::kAccepted) ModemTrace("Done (OK)");
    return;
  }
  // `InitialiseModem` sets this flag at the start; if it still stands after a failure, the modem
  // is taken to be dead.
  if (g_modem.ModemSilent) ExitWithReason(ExitReason::kModemNotResponding);
  if (attempts >= kAttempts) ExitWithReason(ExitReason::kModemInitFailed);
  // Reached with fewer than three attempts, when the 30 seconds ran out first. The next try comes
  // in a minute.
  g_loop_timers.ModemInitDeadline = SetDeadline(kRetryTenths);
  ModemTrace("Done (never got OK)");
}

}  // namespace

void InitialiseModem(ModemInit kind) {
  g_modem.ModemSilent = true;
  if (kind == ModemInit::kFull) ComPurgeInput();
  TouchAliveSemaphore();

  // Must be worked out before the first attempt, which moves the deadline.
  bool quiet = kind == ModemInit::kFull && DeadlinePassed(g_loop_timers.ModemInitDeadline);
  Deadline limit = SetDeadline(kOverallLimitTenths);
  Answer answer = Answer::kAccepted;
  int attempt = 0;
  do {
    if (QuitKeyWaiting()) return;
    ++attempt;
    if (!quiet) ShowStatus(StatusMode::kActivityOnly, "  Initializing the modem (" + std::to_string(attempt) + ")");
    answer = MakeAttempt(attempt, answer);
    // A call that gets in the way is not the modem's fault: start again.
    quiet = answer == Answer::kCallArriving;
    if (quiet) {
      // Both the time and the count start again, so a call never uses up one of the three
      // attempts.
      limit = SetDeadline(kOverallLimitTenths);
      attempt = 0;
      ComPurgeInput();
    }
  } while (quiet || (answer == Answer::kFailed && attempt < kAttempts && !DeadlinePassed(limit)));
  Conclude(answer, attempt);
}

}  // namespace qx
