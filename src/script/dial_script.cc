/*
 * Runs a dial script from the idle line to its result. RunDialScript settles the file name,
 * refuses a line that is in use, clears the state of the last session and sets the global flags
 * for the run. RunInWindow then opens the file and builds the DialScript that the commands share.
 * Interpret feeds it token by token to Dispatch until a command, the operator, an error or the end
 * of the file stops it. Finish reports a bad end and settles mail that no session will follow up.
 */
#include "script/dial_script.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "script/commands/commands.h"
#include "startup/config/directories.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr std::string_view kScriptExtension = "SCR";
constexpr size_t kMaxScriptName = 12;
// Time to read why the script has ended.
constexpr int kReadingTenths = 20;

// A phone text may be the character 1, a script's name, a star, and a number with another star. The last digits of
// that number can limit the speed.
void ApplyPhoneSpec(ScriptCall& call) {
  // A phone text without the leading character leaves the script's name and the speed as the
  // caller gave them.
  if (!call.PhoneSpec.starts_with(ascii::kSoh)) return;
  const std::vector<std::string> fields = SplitFields(std::string_view(call.PhoneSpec).substr(1), '*');
  if (fields.size() < 2) return;
  // A directory in the phone text is dropped, so the script is looked for where SystemFile puts
  // it.
  call.FileName = SystemFile(FileNamePart(fields[0]) + "." + std::string(kScriptExtension));
  if (fields.size() < 3) return;
  // The limit can lower the speed but not raise it. "LOGIN*55524*1" brings 9600 down to 2400 and
  // leaves 1200 alone; without the second star it sets no limit.
  if (fields[1].ends_with("12")) call.Speed = std::min(call.Speed, 1200);
  if (fields[1].ends_with("24")) call.Speed = std::min(call.Speed, 2400);
}

void Dispatch(DialScript& script, const std::string& token) {
  // Labels come before the test for an active section, so they are noted in skipped sections too.
  if (const std::optional<std::string> label = ScriptCursor::LabelOf(token)) {
    if (const std::optional<std::string> error = script.Cursor.PassLabel(*label)) script.Error(*error);
    return;
  }
  // In a section meant for another system, `endnode` is the one command that still runs, since it
  // must end the skipping. Jumps are skipped as well.
  if (!script.Cursor.SectionActive() && token != "endnode") return;
  if (const std::optional<std::string> target = ScriptCursor::JumpTargetOf(token)) return script.GotoLabel(*target);

  const ScriptCommand* command = FindScriptCommand(token);
  if (command == nullptr) return script.Error("Unknown script command: " + token);
  // The name is set before the command runs, because the commands use it in their errors and log
  // lines.
  script.Command = UpperCaseStr(token);
  script.Window.ShowCommand(script.Command);
  command->Run(script);
}

// The main loop waits meanwhile, so what it would act on ends the run: the close request (in GiveTimeSlice), the
// exit and freeze semaphores, and a script that goes round in circles.
void GiveWay(DialScript& script) {
  GiveTimeSlice();
  if (SemaphoresWaitForMainLoop()) {
    script.Window.WriteLine("Semaphore waiting");
    script.Result = ScriptResult::kAborted;
    return;
  }
  script.CheckTimeLimit();
}

void Interpret(DialScript& script) {
  script.NoteProgress();
  while (script.Running()) {
    script.ShowStatus();
    const std::string token = script.Cursor.NextToken();
    // This must come before the test for an empty token. A read error would otherwise look like
    // the end of the file, which leaves the result as it is.
    if (script.Cursor.Reader().Failed()) return script.Error(FileErrorText(script.Call.FileName));
    if (token.empty()) return;
    Dispatch(script, token);
    // Running() is asked again before each step, so that a result set by the command is not
    // replaced by an abort.
    if (script.Running()) script.Escaped();
    if (script.Running()) GiveWay(script);
  }
}

void ReportBadEnd(ScriptWindow& window, const std::string& name, ScriptResult result) {
  const std::string text = result == ScriptResult::kAborted ? "Script aborted" : "Script failed";
  window.WriteLine(text);
  LogWrite("? " + name + ": " + text);
  g_modem.ModemResponseLine = text;
  DelayTenths(kReadingTenths);
}

void Finish(DialScript& script) {
  // In these cases the session has been settled already or is left to the caller, so a report or a
  // second settling would be wrong.
  if (script.HandedOver || script.Result == ScriptResult::kSessionOk || script.Result == ScriptResult::kSessionFailed) {
    return;
  }
  const bool good = script.Result == ScriptResult::kSuccess;
  if (!good) ReportBadEnd(script.Window, script.ScriptName, script.Result);
  // After a good end the window closes at once, unless a trace has left something to read.
  if (good && script.Trace) DelayTenths(kReadingTenths);
  // No session will follow to settle the mail that has gone.
  if (script.MailSent && !(good && ComCarrier())) ScriptSessionEnd(script, SessionEnd::kFailed);
}

ScriptOutcome RunInWindow(const ScriptCall& call, const std::string& name) {
  ScriptWindow window(name, call.SystemName, call.AddressText);
  // The file is opened before the DialScript exists, so a failure here is reported through the
  // window alone.
  std::optional<ScriptReader> reader = ScriptReader::Open(call.FileName);
  if (!reader) {
    ReportScriptError(window, "Unable to open script " + FileErrorText(call.FileName));
    ReportBadEnd(window, name, ScriptResult::kError);
    return {.Result = ScriptResult::kError, .FileName = name};
  }
  DialScript script{.Call = call,
                    .ScriptName = name,
                    .Window = window,
                    .Cursor = ScriptCursor(std::move(*reader), g_call.RemoteAddressText),
                    .Variables = {.SysNum = call.SysNum, .SysAddr = g_call.RemoteAddressText},
                    .WaitingForCarrier = g_program.TerminalModeActive};
  script.RestartClock();
  Interpret(script);
  Finish(script);
  return {.Result = script.Result, .GotCarrier = script.GotCarrier, .EndProgram = script.EndProgram, .FileName = name};
}

}  // namespace

std::string ScriptFileName(std::string_view name) {
  // "login" becomes "LOGIN.SCR" and "login.txt" becomes "LOGIN.TXT". An empty name stays empty, so
  // that RunDialScript can refuse it.
  const bool bare = !name.empty() && FileExtensionOf(name).empty();
  return UpperCaseStr(bare ? ForceExtension(name, kScriptExtension) : std::string(name));
}

ScriptOutcome RunDialScript(ScriptCall call) {
  // This goes first because the phone text can replace the script's name. `call` is a copy, so the
  // caller's own is not changed.
  ApplyPhoneSpec(call);
  call.FileName = ScriptFileName(call.FileName);
  const std::string name = CutText(FileNamePart(call.FileName), kMaxScriptName);
  // The refusal comes before any global state is reset, so a call on a busy line leaves the
  // records of the last session intact.
  if (name.empty() || ComCarrier() || ComCharReady()) return {.Result = ScriptResult::kAborted, .FileName = name};

  ForgetLastSession();
  // The totals start from nothing, so that ScriptSessionEnd accounts for this run alone.
  g_transfer = {};
  g_transfer_totals = {};
  g_modem.ModemResponseLine = "SCRIPT (" + name + ")";

  const SavedCursor cursor;
  const ScopedValue running(g_modem.ScriptRunning, true);
  const ScopedValue bottom_line(g_main_screen.BottomLineEnabled, false);
  // Outside terminal mode a script starts with real escaping on. `zmodembadesc` and
  // `zmodemrealesc` change it during the run.
  const ScopedValue escaping(g_session.ZmodemRealEscape, !g_program.TerminalModeActive);
  // Declared last, so it acts first on the way out: keys typed during the script are dropped
  // before the guards above end.
  const ScopeExit drop_keys(FlushTypedKeys);
  return RunInWindow(call, name);
}

}  // namespace qx
