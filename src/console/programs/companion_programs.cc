/*
 * Starts the message editor, the setup program and the nodelist manager as child processes and
 * turns their results into rescans, reloads and modem requests. RunCompanion is the shared path:
 * it picks the program file, makes the modem busy, runs the child between SuspendMailerForChild
 * and ResumeMailerAfterChild, and ends the mailer if the port did not come back. It leaves the
 * modem busy, so each caller has to free it, directly or through CatchUpAfterChild, unless a
 * rescan is pending.
 */
#include "console/programs/companion_programs.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/programs/loop_requests.h"
#include "console/programs/suspension.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/process/run_program.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/store/netmail_index.h"
#include "startup/activity_monitor.h"
#include "startup/config/load_setup.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/event_settings.h"
#include "startup/identity.h"
#include "startup/indicators.h"
#include "startup/semaphores.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

struct Companion {
  std::string_view FileName;  // which also finds `Name`
  std::string_view Name;      // as an installation has it, and as the operator is told of it
  std::string_view Purpose;
  ProgramTitle Title;
  ActivityCode Activity;
  std::string_view Remedy = {};  // a line for the operator when the program is missing
};

constexpr Companion kMessageEditor{.FileName = "QV2.EXE",
                                   .Name = "qv2",
                                   .Purpose = "message editor",
                                   .Title = ProgramTitle::kNone,
                                   .Activity = ActivityCode::kMessageEditor};
constexpr Companion kSetupProgram{.FileName = "ZODERIR2.EXE",
                                  .Name = "zoderir2",
                                  .Purpose = "setup program",
                                  .Title = ProgramTitle::kSetup,
                                  .Activity = ActivityCode::kSetupProgram,
                                  .Remedy = "This station is set up with qxsetup station.ini"};
constexpr Companion kNodelistManager{.FileName = "QXNC2.EXE",
                                     .Name = "qxnc2",
                                     .Purpose = "nodelist manager",
                                     .Title = ProgramTitle::kNodelistManager,
                                     .Activity = ActivityCode::kNodelistManager};

// The bits of the setup program's exit code.
enum class SetupChange : int { kConfiguration = 0x40, kOutbound = 0x80 };

// The leading blank lets callers append switches to one another, and RunCompanion splits the
// joined string into words again. An option that is on gives " /NOEKBD", for example; one that is
// off adds nothing.
std::string SwitchIf(bool on, std::string_view name) { return on ? " /" + std::string(name) : ""; }

// The bare name leaves the search along PATH to the runner.
std::string PathOf(const Companion& program) {
  // The two parts are joined without a separator, so ProgramDirectory has to end in one.
  const std::string beside_mailer = g_environment.ProgramDirectory + std::string(program.FileName);
  return LocateExecutable(beside_mailer) ? beside_mailer : std::string(program.FileName);
}

// A program in the current directory is found as "./name"; a person is shown which directory that is.
std::string WhereFound(const std::string& found) {
  constexpr std::string_view kHere = "./";
  // For "./qv2" the first two characters are cut off and the current directory, with its closing
  // separator, takes their place. A path with any other beginning is returned unchanged.
  return found.starts_with(kHere) ? AppendBackslash(CurrentDirectoryPath()) + found.substr(kHere.size()) : found;
}

// Each line short enough for the activity area. A program that was found but would not start is named by its path.
void ReportFailedStart(const Companion& program, const std::string& path, KesErrorCode error) {
  // The lookup is repeated after the failure to tell a program that would not start from one that
  // is missing. Only a missing one gets the search hint and the remedy.
  const std::optional<std::string> found = LocateExecutable(path);
  if (found) return ShowStatus(StatusMode::kActivity, "? " + FileErrorText(WhereFound(*found), error));
  const std::string name(program.Name);
  ShowStatus(StatusMode::kActivity, "? " + name + " (" + std::string(program.Purpose) + "): " + KesErrorText(error));
  ShowStatus(StatusMode::kActivity, "? Looked for " + name + " beside qx2 and on the PATH");
  if (!program.Remedy.empty()) ShowStatus(StatusMode::kActivity, "? " + std::string(program.Remedy));
}

// Returns the exit code; 0 after a failure. The modem is left busy.
int RunCompanion(const Companion& program, std::string_view switches) {
  const std::string path = PathOf(program);
  CommandLine command;
  command.AddArgument(path);
  // Each word becomes an argument of its own: "7 /NOLOCK" adds "7" and then "/NOLOCK" after the
  // path.
  for (const std::string& word : SplitWords(switches)) command.AddArgument(word);

  // This has to come before the run, because the hook SuspendMailerForChild closes the port
  // through which the modem is reached.
  ModemBusyOut();
  const OperatorActivity activity(program.Activity);
  SetProgramTitle(program.Title);
  const RunResult result = RunExternalProgram(command, {.BeforeHook = SuspendMailerForChild,
                                                        .AfterHook = ResumeMailerAfterChild,
                                                        .ClearScreen = true,
                                                        .NoFallback = true});
  SetProgramTitle(ProgramTitle::kMailer);
  // The failure is reported before the port check, since that check may end the program.
  if (!result.Ran()) ReportFailedStart(program, path, result.Error);
  ExitIfPortLost();
  return result.Ran() ? result.ExitCode : 0;
}

// Brings the running mailer in line with a changed configuration. ReloadSetup has to come first,
// because the port speed code and the answer flags below are taken from the settings it refills.
// The screen is redrawn last, so that it shows the new state.
void AdoptNewSetup() {
  ReloadSetup();
  BuildModemResponseTable();
  SetBackgroundIntensity(VideoStep::kEntering);
  ComSetSpeedCode(g_mailer.Modem.SpeedCode, g_mailer.Has(MailerOption::kLockedPortSpeed));
  ComSetLine8N1(g_port.ComCurrentRate);
  ForceModemInit();
  AnsweringAllowed(Recheck::kYes);
  ComputeAnswerFlags(g_mailer.Has(MailerOption::kMailOnly), g_events.Has(EventFlag::kAllowUsers));
  RedrawMainScreenStatus();
  DrawMainTitleLine();
}

}  // namespace

void RunMessageEditor() {
  const StartupOptions& options = g_options;
  // ChildArguments is joined directly to "7", so it has to begin with a blank or it would merge
  // with that argument.
  const int exit_code =
      RunCompanion(kMessageEditor, "7" + options.ChildArguments + SwitchIf(options.NoIscr, "NOISCR") +
                                       SwitchIf(options.NoIntl, "NOINTL") + SwitchIf(options.NoEkbd, "NOEKBD") +
                                       SwitchIf(options.NoLock, "NOLOCK") + SwitchIf(options.UseIca, "USEICA"));
  // The pending rescan may also come from a semaphore, even after exit code 0. In that case the
  // modem stays busy, and the marks for new mail and faxes are left as they are.
  if (CatchUpAfterChild(exit_code != 0 ? Rescan::kYes : Rescan::kNo) == Rescan::kYes) return ForceModemInit();
  // The operator has seen the mail, and no rescan will find that out.
  g_netmail_index.SetNewMailReceived(false);
  g_netmail_index.SetNewFaxReceived(false);
  ShowMailWaitingIndicator(false);
  ShowFaxWaitingIndicator(false);
}

void RunSetupProgram() {
  // This copy is taken before the run because AdoptNewSetup can change the main address. A
  // different address counts as an outbound change even when the exit code lacks that bit.
  const NetAddress old_address = g_system.MainAddress();
  // An exit code of 0xC0 carries both bits, so the setup is reloaded and a rescan is wanted. With
  // 0x40 alone the setup is reloaded, and a rescan is wanted only if the main address changed.
  const auto changes = Flags<SetupChange>::FromBits(
      RunCompanion(kSetupProgram, g_options.ChildArguments + SwitchIf(g_options.NoEkbd, "NOEKBD")));
  if (changes.Has(SetupChange::kConfiguration)) AdoptNewSetup();

  const bool outbound_changed = changes.Has(SetupChange::kOutbound) || g_system.MainAddress() != old_address;
  if (outbound_changed && !g_semaphores.NoScanActive) {
    g_pending.RequestRescan();
  } else {
    // With no rescan to come, nothing later would free the modem, so it is done here. This also
    // covers an outbound change while scanning is forbidden.
    ModemUnbusy();
  }
  if (!changes.Empty()) RefreshSemaphoreFlags({.CheckFreeze = true});
}

// The exit code is ignored, so a rescan is asked for after every run. Unlike in RunMessageEditor,
// the modem initialisation is forced whether or not a rescan is pending.
void RunNodelistManager() {
  RunCompanion(kNodelistManager, SwitchIf(g_options.NoEkbd, "NOEKBD") + SwitchIf(!g_window_style.Shadow, "NOSHADOW"));
  CatchUpAfterChild(Rescan::kYes);
  ForceModemInit();
}

}  // namespace qx
