#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/time/deadline.h"
#include "script/dial_script.h"
#include "script/language/script_cursor.h"
#include "script/language/script_text.h"
#include "script/language/script_window.h"

namespace qx {

// One run of a script, as its commands see it.
struct DialScript {
  static constexpr int kDefaultTimeoutSecs = 120;
  // The longest that a script may go on without hearing from the line, in time-outs of its waits.
  static constexpr int kTimeLimitInTimeouts = 3;

  // The arguments of the current command, with the system macros expanded.
  std::string WordArgument();
  std::string LineArgument();
  // The rest of the line with the script variables expanded, and no macros yet.
  ScriptText StringArgument();

  // A line in the window, unless `Quiet`.
  void Progress(std::string_view text);
  // With `Trace`, a log line of that class which names the script.
  void TraceToLog(char line_class, const std::string& text) const;
  // Reports a mistake in the script, which ends the run. The log names the script and the line.
  void Error(const std::string& text);

  // "<script> line <n>: ", for the log.
  std::string Place() const;

  // Something came from the line, a transfer or a program ended, or TIMERSET was given: the time limit starts again.
  void NoteProgress();
  // Fails a run that has gone on longer than its time limit without any of that, as a script in a loop does.
  void CheckTimeLimit();

  void GotoLabel(const std::string& label);

  // Every wait calls it: it keeps the status line and the alive semaphore up to date.
  void ShowStatus();
  void RestartClock();
  // Takes a waiting key. After Esc the run is aborted, and this is true.
  bool Escaped();
  // Waits for the deadline or Esc.
  void WaitUntil(Deadline deadline);

  bool Running() const { return Result == ScriptResult::kSuccess && !HandedOver; }

  const ScriptCall& Call;
  std::string ScriptName;
  ScriptWindow& Window;
  ScriptCursor Cursor;
  ScriptVariables Variables;

  // The current command word in capitals.
  std::string Command = {};
  ScriptResult Result = ScriptResult::kSuccess;
  // The script has left the line to a mailer session.
  bool HandedOver = false;
  bool EndProgram = false;

  bool Quiet = false;
  bool Trace = false;
  int Retries = 0;
  int TimeoutSecs = kDefaultTimeoutSecs;
  Deadline TimeLimit = {};

  bool LastTransferOk = true;
  bool LargeFrames = false;
  bool MailSent = false;
  bool MailSkipOk = false;

  // In terminal mode the elapsed clock starts again with the carrier.
  bool WaitingForCarrier = false;
  bool GotCarrier = false;
  std::optional<int> LastShownSecond = std::nullopt;
};

// In the window and the log, with the alarm. The log line begins with `place`.
void ReportScriptError(ScriptWindow& window, const std::string& text, const std::string& place = {});

}  // namespace qx
