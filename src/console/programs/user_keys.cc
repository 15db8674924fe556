/*
 * Finds the command configured for a function key and carries it out. UserKeyOf maps the pressed
 * key to an id, Setup finds its entry in g_mailer, and RunUserKey expands the macros and splits
 * the command at the semicolons. The result either ends the mailer with an errorlevel or runs as a
 * list of programs while the mailer is suspended.
 */
#include "console/programs/user_keys.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/programs/loop_requests.h"
#include "console/programs/os_shell.h"
#include "console/programs/suspension.h"
#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/status_line.h"
#include "foundation/text/macros.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_commands.h"
#include "mail/outbound/outbound_state.h"
#include "startup/activity_monitor.h"
#include "startup/exit.h"
#include "startup/identity.h"

namespace qx {
namespace {

constexpr char kExitMark = '?';
constexpr char kProgramSeparator = ';';

std::string LogText(UserKeyId key, std::string_view what) {
  return std::string("- User key: <") + (key.Shifted ? "Shift-F" : "F") + std::to_string(key.Number) + "> " +
         std::string(what);
}

[[noreturn]] void ExitByKey(UserKeyId key, std::string_view number) {
  // The cast keeps the low eight bits, so "?100" gives 100 but "?256" gives 0.
  const auto errorlevel = static_cast<uint8_t>(DigitsToWord(number));
  ShowStatus(StatusMode::kActivity, LogText(key, "Errorlevel=" + std::to_string(errorlevel)));
  // The outbound state has to be saved first, because ExitWithReason does not return.
  ControlOutboundState(OutboundAction::kSave);
  ExitWithReason(RequestedExit(errorlevel));
}

RunResult RunProgram(const std::string& program, bool wait_for_key) {
  // RunShellBelowNotice needs a suspended mailer, which RunSuspended has seen to by now.
  if (program.empty()) return RunShellBelowNotice();
  RunOptions options{.ClearScreen = true};
  if (wait_for_key) options.PausePrompt = std::string(kProductId) + ": press any key to continue";
  return RunExternalProgram(CommandLine(program), options);
}

// Returns what went wrong, if anything did.
std::optional<std::string> RunPrograms(std::vector<std::string> programs, bool wait_for_key) {
  // A closing separator starts nothing, and no key is awaited after it.
  if (programs.size() > 1 && programs.back().empty()) {
    // For "a;" the empty last field is dropped and only "a" runs. In "a;;b" the middle field stays
    // and opens the command processor.
    programs.pop_back();
    wait_for_key = false;
  }
  for (const std::string& program : programs) {
    // Addresses are compared, not texts, so the pause follows only the last program even if the
    // same command is listed twice.
    const RunResult result = RunProgram(program, wait_for_key && &program == &programs.back());
    if (!result.Ran()) return program.empty() ? KesErrorText(result.Error) : FileErrorText(program, result.Error);
  }
  return std::nullopt;
}

void RunSuspended(UserKeyId key, const std::vector<std::string>& programs) {
  const std::string text = LogText(key, TrimTrailing(ExpandMacros(key.Setup().Label)));
  ShowStatus(StatusMode::kActivity, text);
  const OperatorActivity activity(ActivityCode::kUserKeyProgram);
  ReportActivity(ActivityCode::kUserKeyProgram, text);

  SetProgramTitle(ProgramTitle::kNone);
  SuspendMailerForChild();
  const std::optional<std::string> failure = RunPrograms(programs, key.Setup().Options.Has(UserKeyFlag::kWaitForKey));
  ResumeMailerAfterChild();
  SetProgramTitle(ProgramTitle::kMailer);
  // The message waits until the mailer has resumed, since the screen belongs to the programs
  // before that.
  if (failure) ShowStatus(StatusMode::kActivity, "? " + *failure);
}

}  // namespace

const UserFunctionKey& UserKeyId::Setup() const {
  // F1 has index 0, F12 index 11 and Shift-F1 index 12, so Number has to lie between 1 and 12.
  return g_mailer.UserKeys[static_cast<size_t>(Number - 1 + (Shifted ? kFunctionKeyCount : 0))];
}

std::optional<UserKeyId> UserKeyOf(Key key) {
  if (const std::optional<int> number = FunctionKeyNumber(key)) return UserKeyId{.Number = *number};
  if (const std::optional<int> number = FunctionKeyNumber(key, KeyModifier::kShift)) {
    return UserKeyId{.Number = *number, .Shifted = true};
  }
  return std::nullopt;
}

bool RunUserKey(UserKeyId key) {
  // Tested before the modem is made busy, so a key without a command changes nothing.
  if (key.Setup().Command.empty()) return false;
  const std::vector<std::string> programs =
      SplitFields(ExpandMacros(key.Setup().Command, PathForm::kHost), kProgramSeparator);
  ModemBusyOut();
  // Only the first field is tested for the mark; in "a;?5" the second would be started as a
  // program. ExitByKey does not return.
  if (programs.front().starts_with(kExitMark)) ExitByKey(key, programs.front().substr(1));

  RunSuspended(key, programs);
  ExitIfPortLost();
  const Rescan wanted = key.Setup().Options.Has(UserKeyFlag::kRescan) ? Rescan::kYes : Rescan::kNo;
  if (CatchUpAfterChild(wanted) == Rescan::kNo) ShowStatus(StatusMode::kActivity, g_log_settings.IdleStatusText);
  ForceModemInit();
  ForceClockRefresh();
  return true;
}

}  // namespace qx
