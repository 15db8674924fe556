/*
 * Brackets a run of the nodelist manager: the start prepares the screen, the configuration and the
 * semaphore, and the exit procedure undoes this at the end. An orderly end leaves a result and a
 * message in g_manager and halts with an offset exit code. By that offset the exit procedure tells
 * it from a run-time error, then shows and logs the outcome and returns the errorlevel. The exit
 * procedure is installed part way through the start, so stops before that point print their own
 * text.
 */
#include "programs/qxnc2/life_cycle.h"

#include <utility>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/files/file_ops.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/log/log.h"
#include "foundation/process/exit.h"
#include "foundation/process/program.h"
#include "foundation/process/shell_helper.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/latin1.h"
#include "foundation/time/deadline.h"
#include "nodelist_manager/database/manager_database.h"
#include "nodelist_manager/manager_options.h"
#include "nodelist_manager/ui/os_shell.h"
#include "nodelist_manager/ui/start_screen.h"
#include "platform/code_page.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "startup/config/directories.h"
#include "startup/config/load_setup.h"
#include "startup/config/options.h"
#include "startup/identity.h"

namespace qx {
namespace {

constexpr std::string_view kAliveSemaphoreName = "QXNCALIV.NOW";
constexpr int kMinColumns = 80;
constexpr int kMinRows = 25;

// True only when this run made the file itself, which keeps the exit procedure from deleting the
// semaphore of another copy.
bool g_alive_semaphore_created = false;

// Runs before SetExitProcedure, so NodeMgrExitProc does not show a message for the stops in here;
// they write to the console first and pass an empty message.
void NodeMgrEnvironmentInit() {
  g_program.Kind = ProgramKind::kNodelistManager;
  SaveCurrentDirectory();
  ParseNodeMgrOptions(GetEnvText("QXOPT"), ProgramArguments());
  ReadStartupEnvironment("QXNC2.EXE");
  if (g_environment.QxFlagPresent) {
    ConsoleWriteLine("Nodelist Manager already loaded!\n\nType \"EXIT\"<Enter> to return to it.");
    StopNodeManager(ManagerResult::kAlreadyLoaded, {});
  }
  if (ScreenColumns() < kMinColumns || ScreenRows() < kMinRows) {
    ConsoleWriteLine("QXNC requires a screen mode with at\nleast 80 columns and 25 rows!");
    StopNodeManager(ManagerResult::kFileError, {});
  }
  InstallExceptionHandler();
  InitKeyboard();
  InitPmHelper(g_environment.ProgramDirectory);
}

void LoadConfiguration() {
  const SetupReading setup = ReadSetup(NameFields::kWhole);
  if (!setup.File) StopNodeManager(ManagerResult::kFileError, setup.Problem);
  ApplySetup(*setup.File);
}

// The dialogs are shared with the mailer, whose port and main screen this program does not have.
void WireHooks() {
  g_os_shell_hotkey.Wire(NodeMgrOsShell);
  g_port_data_waiting_hook.Wire([] { return false; });
  g_refresh_flag_words.Wire([] {});
  HookBase::AssertAllWired();
}

void SetUpDialogs() {
  g_dialog_profile.EditShellKeyEnabled = true;
  // A batch compile writes plain lines, and the mouse stays the terminal's.
  SetupPickCommands(g_options.NoMouse || g_manager.BatchCompile() ? MouseUse::kOff : MouseUse::kOn);
}

// A run that cannot create the semaphore goes on without it.
void CreateAliveSemaphore() {
  // If each attempt fails, 101 pauses of 5 tenths hold the start up for about 50 seconds.
  constexpr int kAttempts = 101;
  constexpr int kPauseTenths = 5;
  const std::string path = SystemFile(kAliveSemaphoreName);
  // A file that is already there means another copy. The flag is still false at this stop, so that
  // file survives the exit.
  if (KesFileExists(path)) {
    StopNodeManager(ManagerResult::kAlreadyRunning,
                    "Found existing " + std::string(kAliveSemaphoreName) + " semaphore - program is already running!");
  }
  for (int attempt = 0; attempt < kAttempts && !g_alive_semaphore_created; ++attempt) {
    g_alive_semaphore_created = KesTouchFile(path);
    if (!g_alive_semaphore_created) DelayTenths(kPauseTenths);
  }
}

std::string TerminationLine(ManagerResult result) {
  const std::string text = " Terminating with errorlevel " + std::to_string(static_cast<int>(result));
  switch (result) {
    case ManagerResult::kDone:
      return '+' + text;
    case ManagerResult::kUpToDate:
      return '+' + text + " (nodelist up-to-date)";
    case ManagerResult::kControlFileCompiled:
      return '+' + text + " (QXNODE.CTL compiled)";
    default:
      return '!' + text;
  }
}

std::string FatalErrorText(int exit_code) {
  // A close request comes first because its text stands without the "Fatal error:" prefix. The
  // exit code is used only when no exception text applies, so 5 gives "Run-time error 5".
  if (g_exception.CloseRequested) return g_exception.ExceptionText;
  if (g_exception.ExceptionFatal) return "Fatal error: " + g_exception.ExceptionText;
  return "Fatal error: Run-time error " + std::to_string(exit_code);
}

int NodeMgrExitProc(int exit_code) {
  // A close request comes between two operations, where the changes still in the cache make a sound index.
  if (g_exception.CloseRequested) CloseNodelistDatabase();
  RestoreVideoMode(kScreenAsFound);
  RestoreStartupScreen();
  RestoreCurrentDirectory();
  SetProgramTitle(ProgramTitle::kNone);
  // SystemFile is needed only if the semaphore was made, so a stop before the configuration is
  // loaded does not reach it.
  if (g_alive_semaphore_created) KesDeleteFile(SystemFile(kAliveSemaphoreName));
  if (!g_manager.ExitMessage.empty()) {
    ConsoleWriteLine(g_manager.ExitMessage);
    LogWrite(g_manager.ExitMessage);
  }

  // EndNodeManager adds kReportedExit to the level, and the mask takes the level out again.
  auto result = static_cast<ManagerResult>(exit_code & kErrorlevelMask);
  // An orderly end has code 0 or one from kReportedExit upwards, and no fatal exception. Anything
  // else is reported as an error and returns kFatalError in place of the masked code.
  if (!g_exception.ExceptionFatal && (exit_code == 0 || exit_code >= kReportedExit)) {
    LogWrite(TerminationLine(result));
  } else {
    const std::string text = FatalErrorText(exit_code);
    ConsoleWriteLine(text);
    LogWrite("! " + text);
    result = ManagerResult::kFatalError;
  }
  CloseMouse();
  // Closed after the last LogWrite, as the termination line is part of the log.
  CloseLog();
  RemoveExceptionHandler();
  return static_cast<int>(result);
}

}  // namespace

// The order matters: the startup screen is saved before the video mode is applied, and the exit
// procedure that restores it is set after that. It is in place before LoadConfiguration, so that a
// stop there gets its message shown. The semaphore comes after the configuration, which supplies
// the directory it lies in.
void StartNodeManager() {
  WireHooks();
  NodeMgrEnvironmentInit();
  SaveStartupScreen();
  ApplyVideoMode(kScreenAsFound);
  ConsoleWriteLine(NodeMgrIdentification() + '\n');
  SetExitProcedure(NodeMgrExitProc);

  SelectLatin1Tables(kActiveCodePage);
  LoadConfiguration();
  SetUpDialogs();
  CreateAliveSemaphore();
  SetProgramTitle(ProgramTitle::kNodelistManager);
}

// The offset keeps a result apart from a run-time error of the same number: level 2 halts with
// kReportedExit + 2, not with 2.
void EndNodeManager() { Halt(kReportedExit + static_cast<int>(g_manager.ExitErrorLevel)); }

void StopNodeManager(ManagerResult result, std::string message) {
  // The message is only stored here; NodeMgrExitProc writes it to the console and the log.
  g_manager.EndWith(result, std::move(message));
  EndNodeManager();
}

}  // namespace qx
