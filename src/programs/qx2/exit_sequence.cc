/*
 * Ends the program on two paths that share g_exit and ReleaseTask. RunExitSequence is the planned
 * end: it follows an ExitPlan through port, log, screen and semaphores, disarms the handler and
 * halts. MailerExitProc turns an exit code into the errorlevel, does a shorter cleanup if the
 * handler is still armed, and reports codes that no planned exit produced as fatal.
 * AllowExitCleanup decides whether the port and the task's semaphores are touched at all.
 */
#include "programs/qx2/exit_sequence.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/exit.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/session_window.h"
#include "foundation/status/status_line.h"
#include "foundation/status/video_mode.h"
#include "line/modem/modem_commands.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "mail/send/send_list.h"
#include "session/handshake/security_manager.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit_plan.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "terminal/state/capture_file.h"

namespace qx {
namespace {

constexpr Attribute kFatalAttribute = 0x0F;
constexpr int kFirstRunTimeError = static_cast<int>(KesErrorCode::kDivisionByZero);

struct ExitState {
  bool ExitCleanupAllowed = false;
  bool ExitHandlerArmed = false;
};
ExitState g_exit;

bool MainScreenShown() { return g_main_screen.FlagWordsEnabled; }

void ReportExit(ActivityState state, ActivityCode code, std::string_view text) {
  g_activity.ActivityStatusBits = {};
  g_activity.State = state;
  ReportActivity(code, text);
}

void LeavePort(PortAtExit treatment) {
  // Comes before the early return, so a port that is left alone does not stay with DTR low, and
  // the exit command below goes out with DTR up.
  if (g_port.ComDtrLow) ComRaiseDtr();
  if (treatment == PortAtExit::kLeaveAlone) return;
  if (treatment == PortAtExit::kSignOff && g_loop.ModemInitialised && ComIsOpen()) {
    WaitModemDelay();
    SendConfiguredCommand(g_mailer.Modem.ExitCommand);
    WaitModemDelay();
  }
  // With kBusyByDtr the port is closed with DTR low after a sign-off as well, but not for a plain
  // kClose.
  if (treatment != PortAtExit::kClose && g_mailer.Has(MailerOption::kBusyByDtr) && !g_port.ComDtrLow) ComLowerDtr();
  ComClose();
}

void MoveBelowMailerScreen() {
  if (!MainScreenShown()) return ConsoleWriteLine();
  ClearArea(Rect::OfSize(1, ScreenRows(), ScreenColumns(), 1), kNormalAttribute);
  MoveCursor(1, ScreenRows());
}

void LeaveScreen(const ExitPlan& plan) {
  SetTextAttribute(kNormalAttribute);
  if (plan.KeepScreen) {
    MoveBelowMailerScreen();
  } else {
    LeaveMailerVideoMode();
    RestoreScreenSlot(ScreenSlot::kStartup);
    MoveCursorBelowBanner();
    // An empty ConsoleLine costs one line end in all, written below; a filled one gets an extra
    // line end before it.
    if (!plan.ConsoleLine.empty()) ConsoleWriteLine();
  }
  ConsoleWriteLine(plan.ConsoleLine);
  RestoreStartupScreen();
}

// Safe to repeat.
void ReleaseTask() {
  CloseSecurityManager();
  // The security manager is closed in any case, but the send list, the capture and the semaphores
  // are left alone until AllowExitCleanup has been called.
  if (!g_exit.ExitCleanupAllowed) return;
  DisposeSendList();
  RescueCapture();
  KesDeleteFile(TaskSemaphore(kInTerminalSemaphore));
  DeleteScanSemaphore();
  ForceDeleteInSessionSemaphore();
  // Last, because another copy may start as soon as it is gone.
  DeleteAliveSemaphore();
}

// Returns the errorlevel.
int ReportFatalEnd(int exit_code) {
  const bool close_request = g_exception.CloseRequested;
  // Without a fatal exception only the number is known: exit code 5 gives "! Fatal error: Run-time
  // error 5".
  const std::string text =
      g_exception.ExceptionFatal ? g_exception.ExceptionText : "Run-time error " + std::to_string(exit_code);
  const std::string line = (close_request ? "+ " : "! Fatal error: ") + text;
  if (!close_request) AlarmBeeps();
  ShowStatus(MainScreenShown() ? StatusMode::kActivity : StatusMode::kLogOnly, line);
  CommitLog();
  ReportExit(close_request ? ActivityState::kExitUserBreak : ActivityState::kExitError, ActivityCode::kExiting, text);

  MoveBelowMailerScreen();
  CloseMouse();
  SetTextAttribute(kFatalAttribute);
  ConsoleWrite(line);
  SetTextAttribute(kNormalAttribute);
  ConsoleWriteLine();
  if (close_request) return LevelOf(ExitReason::kUserBreak);
  // Codes below that of kDivisionByZero count as external errors, that code and those above it as
  // internal ones.
  return LevelOf(exit_code < kFirstRunTimeError ? ExitReason::kExternalError : ExitReason::kInternalError);
}

}  // namespace

void AllowExitCleanup() { g_exit.ExitCleanupAllowed = true; }

void ArmExitHandler() { g_exit.ExitHandlerArmed = true; }

void RunExitSequence(ExitReason reason, std::string_view directory) {
  // Made first, because each later step takes its port treatment, texts and errorlevel from it.
  const ExitPlan plan = PlanExit(reason, directory);
  CloseSessionWindow();
  if (g_main_screen.MainScreenDrawn) ShowStatus(StatusMode::kActivity, plan.LogLine);
  ReportExit(plan.State, plan.Code, plan.ActivityText);
  if (g_exit.ExitCleanupAllowed) LeavePort(plan.Port);
  CloseNodelist();
  CloseLog();
  SaveLockPassword(SystemFile(kLastCallFileName));
  LeaveScreen(plan);
  // Must follow LeavePort and LeaveScreen: once the alive semaphore is gone another copy may
  // start, and by then this one has to be done with the port and the screen.
  ReleaseTask();
  RestoreCurrentDirectory();
  SetProgramTitle(ProgramTitle::kNone);
  CloseMouse();
  if (plan.Alarm) AlarmBeeps();
  // Otherwise MailerExitProc would take this for an unplanned end and clean up a second time.
  g_exit.ExitHandlerArmed = false;
  // kReportedExit must lie above kErrorlevelMask and share no bits with it. An errorlevel of 5
  // then leaves as kReportedExit + 5, and the mask gives 5 back.
  Halt(kReportedExit + plan.Errorlevel);
}

int MailerExitProc(int exit_code) {
  if (g_exit.ExitHandlerArmed) {
    FlushLog();
    ReleaseTask();
    RestoreCurrentDirectory();
    RestoreStartupScreen();
  }
  // Zero or a code above the mask has been reported already; 1 up to the mask is a run-time error,
  // and ReportFatalEnd picks its errorlevel.
  const bool reported = exit_code == 0 || exit_code > kErrorlevelMask;
  const int errorlevel = reported ? exit_code & kErrorlevelMask : ReportFatalEnd(exit_code);
  RemoveExceptionHandler();
  return errorlevel;
}

}  // namespace qx
