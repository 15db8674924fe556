// The commands that steer the script itself: its counters, its time-out and what it shows.
#include <algorithm>
#include <optional>
#include <string>

#include "foundation/log/log.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "script/commands/commands.h"

namespace qx {
namespace {

constexpr int kMaxTimeoutSecs = 3000;

void TimerSet(DialScript& script) {
  // Values out of range are pulled to the nearest limit without an error: 5000 becomes 3000.
  script.TimeoutSecs = std::clamp(DigitsToInteger(script.WordArgument()), 0, kMaxTimeoutSecs);
  script.Progress("Timeout set to: " + std::to_string(script.TimeoutSecs) + " s");
  script.NoteProgress();
}

// Counts one more attempt and fails the script once the count has passed the maximum. With a
// maximum of 3 and a cleared counter, the calls see 0, 1, 2 and 3 and go on, and the fifth sees 4
// and aborts. Without a valid number there is no limit and the call only counts.
void RetryCount(DialScript& script) {
  if (const std::optional<int32_t> maximum = ParseInteger(script.WordArgument())) {
    const std::string limit = std::to_string(*maximum);
    script.Progress("Retry count: " + std::to_string(script.Retries) + "  (max " + limit + ")");
    if (script.Retries > *maximum) {
      LogWrite("? " + script.ScriptName + ": RETRYCOUNT (" + limit + ") exceded, aborted");
      script.Result = ScriptResult::kFailed;
      // Leaves before the increment, so the counter keeps the value that was reported.
      return;
    }
  }
  ++script.Retries;
}

void ClearCount(DialScript& script) {
  script.Retries = 0;
  script.Progress("Retry count cleared");
}

void ResetTimer(DialScript& script) {
  script.RestartClock();
  script.ShowStatus();
}

// Any word but ON and OFF is ignored.
void Switch(DialScript& script, bool& setting, const std::string& caption) {
  // The word is compared in upper case, so "on" and "On" work as well; an ignored word leaves the
  // setting as it was.
  const std::string word = UpperCaseStr(script.WordArgument());
  if (word != "ON" && word != "OFF") return;
  setting = word == "ON";
  script.Progress(caption + " " + word);
}

void Display(DialScript& script) {
  const std::string text = script.StringArgument().WithMacros().Plain();
  if (!text.empty()) script.Window.WriteLine(text);
}

void Log(DialScript& script) {
  const std::string text = script.StringArgument().WithMacros().Plain();
  if (text.empty()) return;
  LogWrite(text);
  // Committed after each line, so that the entry does not wait for later log output.
  CommitLog();
}

void IfBad(DialScript& script) {
  // The rest of the line is read whether or not it is needed. Only after a failed transfer does it
  // go back to the cursor, to be run as a line of its own.
  const std::string line = script.LineArgument();
  if (!script.LastTransferOk) script.Cursor.SetInlineLine(line, ScriptCursor::InlineScope::kWholeLine);
}

// Quiet and debug share Switch and differ in the flag they pass by reference, so another on/off
// setting needs just one more entry here.
constexpr ScriptCommand kCommands[] = {
    {"endnode", [](DialScript& script) { script.Cursor.EndSection(); }},
    {"timerset", TimerSet},
    {"retrycount", RetryCount},
    {"clearcount", ClearCount},
    {"resettimer", ResetTimer},
    {"quiet", [](DialScript& script) { Switch(script, script.Quiet, script.Command); }},
    {"debug", [](DialScript& script) { Switch(script, script.Trace, "Debug"); }},
    {"display", Display},
    {"log", Log},
    {"cls", [](DialScript& script) { script.Window.Clear(); }},
    {"ifbad", IfBad},
};

}  // namespace

std::span<const ScriptCommand> FlowCommands() { return kCommands; }

}  // namespace qx
