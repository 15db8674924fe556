/*
 * Takes the mailer through its start in stages that build on one another: process and screen,
 * configuration, the claim on the task, the choice of mode, the files, and at last the line. The
 * stages pass their results on through globals such as g_program, g_mailer and g_port. A stage
 * that cannot go on ends the program itself, so MailerMain has no failures to test. The mode
 * steers the later stages, and neither the mailer nor the terminal way returns.
 */
#include "programs/qx2/start_sequence.h"

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/process/exit.h"
#include "foundation/process/shell_helper.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/status_line.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/latin1.h"
#include "foundation/time/time_zone.h"
#include "line/modem/modem_results.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_files.h"
#include "line/nodelist/own_address.h"
#include "line/port/port.h"
#include "line/watch/freeze.h"
#include "mail/history/last_call.h"
#include "mail/outbound/bundle_manager.h"
#include "platform/code_page.h"
#include "programs/qx2/exit_sequence.h"
#include "programs/qx2/path_checks.h"
#include "session/loop/disk_space.h"
#include "session/loop/main_loop.h"
#include "startup/activity_monitor.h"
#include "startup/alive_wait.h"
#include "startup/config/dynamic_config.h"
#include "startup/config/load_setup.h"
#include "startup/config/options.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "terminal/mode/terminal_mode.h"

namespace qx {
namespace {

constexpr int kMinRows = 25;

// Reads the flag anew at each call, so the answer counts only once ChooseMode has run.
bool IsMailerMode() { return !g_program.TerminalModeActive; }

void PrepareProcess() {
  SaveCurrentDirectory();
  ReadStartupEnvironment("QX2.EXE");
  if (ScreenColumns() < kMainScreenColumns || ScreenRows() < kMinRows) {
    ConsoleWriteLine("QX requires a screen mode with at\nleast 80 columns and 25 rows!");
    Halt(kExitStartupFailure);
  }
  InstallExceptionHandler();
  InitKeyboard();
  InitPmHelper(g_environment.ProgramDirectory);
  SelectLatin1Tables(kActiveCodePage);
  if (!ReadTzUtcSetting()) {
    ConsoleWriteLine(
        "\nInvalid TZUTC setting!\n\n"
        "The correct syntax is: SET TZUTC=[+/-]hhmm, where '+' is optional\n"
        "(assumed) and indicates a geographical location EAST of UTC, and\n"
        "'-' indicates a geographical location WEST of UTC.");
    Halt(kExitStartupFailure);
  }
}

void ReadConfiguration() {
  ParseStartupOptions();
  ParseLockPasswordSwitch();
  ShowStartupBanner(g_identity.Long);
  LoadSetup();
  // Follows LoadSetup because the choice between the two switches depends on a configured display
  // option.
  g_options.ChildArguments += g_system.Has(DisplayOption::kMonochrome) ? " /m" : " /c";
}

// Until this has returned, the task's semaphores may be those of a running copy.
void ClaimTask() {
  // Both exits below happen before AllowExitCleanup, so they leave the port and the files of the
  // other copy alone.
  const AliveWait result = WaitForAliveSemaphore();
  if (result == AliveWait::kUserBreak) ExitWithReason(ExitReason::kUserBreak);
  if (result == AliveWait::kOtherCopyRuns) ExitWithReason(ExitReason::kAlreadyLoaded);
  AllowExitCleanup();
}

void ChooseMode() {
  // The "term" switch wins over everything. With kStartAsTerminal configured, no switch gives the
  // terminal and "m" gives the mailer; "term" and "m" together still give the terminal.
  g_program.TerminalModeActive =
      SwitchPresent("term") || (g_mailer.Has(MailerOption::kStartAsTerminal) && !SwitchPresent("m"));
  if (IsMailerMode()) {
    g_bundles.ResetBundleTable();
  } else {
    g_identity.Long = g_identity.Product + "; Terminal only";
  }
}

void OpenActivityMonitorOrExit() {
  if (OpenActivityMonitor()) return;
  // The reason goes to the console because the log is opened later, in RunAsMailer.
  ConsoleWriteLine("\n! " + FileErrorText(ActivityMonitorFileName()));
  ExitWithReason(ExitReason::kExternalError);
}

// Runs after ClaimTask, so the semaphores found here are leftovers and not those of a running
// copy. Results are ignored, since a file that is not there needs no deleting.
void DeleteStaleFiles() {
  for (const std::string_view base : {kFrozenSemaphore, kScanSemaphore, kInTerminalSemaphore}) {
    KesDeleteFile(TaskSemaphore(base));
  }
  for (const char* name : {"QXMHI$T.TMP", "QXSTQMGR.TMP"}) KesDeleteFile(g_directories.Work + name);
}

void PrepareFiles() {
  CheckConfiguredPaths();
  if (IsMailerMode()) OpenActivityMonitorOrExit();
  LoadLockPassword(SystemFile(kLastCallFileName));
  // Tested before DeleteStaleFiles, so a start that is refused here has not yet deleted any of
  // those files.
  if (g_environment.QxFlagPresent) ExitWithReason(ExitReason::kAlreadyLoaded);
  DeleteStaleFiles();
}

void OpenPort() {
  // Port numbers are configured from 1 but used from 0: 2 becomes 1, and a configured 0 stays 0
  // instead of becoming -1.
  g_port.ComPortNumber = std::max(g_mailer.Modem.PortNumber - 1, 0);
  ComSetSpeedCode(g_mailer.Modem.SpeedCode, g_mailer.Has(MailerOption::kLockedPortSpeed));
  // DTR stays low at opening only for a mailer with kBusyByDtr; a terminal raises it whatever that
  // option says.
  const bool keep_busy = IsMailerMode() && g_mailer.Has(MailerOption::kBusyByDtr);
  if (!ComOpen(keep_busy ? DtrAtOpen::kLowered : DtrAtOpen::kRaised)) {
    const std::string line = "! Unable to open " + ComOpenFailure();
    ConsoleWriteLine(line);
    LogWrite(line);
    ExitWithReason(ExitReason::kNoPort);
  }
  ComSetLine8N1(g_port.ComCurrentRate);
  BuildModemResponseTable();
}

void ShowMainScreen() {
  EnterMailerVideoMode();
  DrawMainScreen();
  g_main_screen.FlagWordsEnabled = true;
  // Without WinRestore, or without a stored position, the window stays where DrawMainScreen put
  // it.
  if (const auto position = g_options.WinRestore ? LoadWindowPosition() : std::nullopt) {
    MoveSessionWindow(position->X, position->Top);
  }
  UpdateClockDisplay();
  ShowStatus(StatusMode::kActivityOnly, "  " + OsVersionText());
}

void StartLine() {
  CheckFreezeSemaphores();
  // A waiting Alt-Q ends the start here, before the nodelist and the port are opened.
  if (PollKey() == Key::kAltQ) {
    GetKey();
    ExitWithReason(ExitReason::kUserBreak);
  }
  // A terminal can do without a nodelist and skips it when the address index is absent; a mailer
  // opens it regardless.
  if (IsMailerMode() || KesFileExists(NodelistPath(kAddressIndexName))) OpenNodelist();
  g_aka.ChosenAka = g_system.MainAddress();
  OpenPort();
  SetupPickCommands(g_options.NoMouse ? MouseUse::kOff : MouseUse::kOn);
}

// The startup screen is saved before ShowMainScreen draws over it, and the log is opened before
// StartLine so that a port that fails to open is logged.
[[noreturn]] void RunAsMailer() {
  SaveScreenSlot(ScreenSlot::kStartup);
  CheckMailDiskSpace();
  OpenLog(/*write_header=*/true);
  StartLine();
  ShowMainScreen();
  SetProgramTitle(ProgramTitle::kMailer);
  LoadLastCallInfo();
  MailerMainLoop();
}

[[noreturn]] void RunAsTerminal() {
  StartLine();
  g_dialog_profile.EditShellKeyEnabled = true;
  ResetModemState();
  TouchAliveSemaphore();
  RunTerminalMode(TerminalStart::kTerminalOnly);
  // RunTerminalMode returns here when the terminal is left, which counts as an end by the user.
  ExitWithReason(ExitReason::kUserBreak);
}

}  // namespace

void MailerMain() {
  PrepareProcess();
  ReadConfiguration();
  ClaimTask();
  ChooseMode();
  PrepareFiles();
  // Armed only after PrepareFiles has accepted the paths and the environment, and before either
  // mode starts its work.
  ArmExitHandler();
  if (IsMailerMode()) RunAsMailer();
  RunAsTerminal();
}

}  // namespace qx
