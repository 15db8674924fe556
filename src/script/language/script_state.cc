#include "script/language/script_state.h"

#include <algorithm>
#include <utility>

#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/port/port.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kRetriesWidth = 3;

}  // namespace

std::string DialScript::WordArgument() { return ExpandMacros(Cursor.NextWord()); }

std::string DialScript::LineArgument() { return ExpandMacros(Cursor.RestOfLine()); }

ScriptText DialScript::StringArgument() { return ExpandScriptVariables(Cursor.RestOfLine(), Variables); }

void DialScript::Progress(std::string_view text) {
  if (!Quiet) Window.WriteLine(text);
}

void DialScript::TraceToLog(char line_class, const std::string& text) const {
  if (Trace) LogWrite(line_class + (" " + ScriptName) + ": " + text);
}

void DialScript::Error(const std::string& text) {
  ReportScriptError(Window, text, Place());
  Result = ScriptResult::kError;
}

std::string DialScript::Place() const {
  return ScriptName + " line " + std::to_string(Cursor.Reader().LineNumber()) + ": ";
}

void DialScript::NoteProgress() {
  TimeLimit = SetDeadline(int64_t{kTimeLimitInTimeouts} * std::max(TimeoutSecs, 1) * kTenthsPerSecond);
}

void DialScript::CheckTimeLimit() {
  if (!DeadlinePassed(TimeLimit)) return;
  // The script itself may be right, and the next call is made as after any other failed one.
  const int seconds = kTimeLimitInTimeouts * std::max(TimeoutSecs, 1);
  ReportScriptError(Window, "Nothing heard from the line within the time limit (" + std::to_string(seconds) + " s)",
                    Place());
  Result = ScriptResult::kFailed;
}

void DialScript::GotoLabel(const std::string& label) {
  const std::optional<std::string> error = Cursor.GotoLabel(label);
  // The run reports a script that cannot be read.
  if (Cursor.Reader().Failed()) return;
  error ? Error(*error) : Progress(">" + label);
}

void DialScript::ShowStatus() {
  if (WaitingForCarrier && ComCarrier()) {
    WaitingForCarrier = false;
    GotCarrier = true;
    RestartClock();
  }
  const int second = ElapsedSeconds();
  if (std::exchange(LastShownSecond, second) == second) return;
  Window.ShowStatus("RETRIES=" + PadRight(std::to_string(Retries), kRetriesWidth) +
                    (ComCarrier() ? "  CD  " : "      ") + ElapsedTimeText());
  RefreshAliveSemaphore();
}

void DialScript::RestartClock() {
  StartElapsedClock();
  LastShownSecond.reset();
}

bool DialScript::Escaped() {
  if (!EscPressed()) return false;
  Result = ScriptResult::kAborted;
  return true;
}

void DialScript::WaitUntil(Deadline deadline) {
  while (!DeadlinePassed(deadline) && !Escaped()) {
    ShowStatus();
    GiveTimeSlice();
  }
}

void ReportScriptError(ScriptWindow& window, const std::string& text, const std::string& place) {
  window.WriteLine("SCRIPT ERROR: " + text);
  AlarmBeeps();
  LogWrite("! " + place + text);
}

}  // namespace qx
