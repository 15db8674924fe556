/*
 * Carries out the commands of the waiting mailer's menus, one topic at a time. Plain dialogs and
 * programs are called straight from the switch. Commands that touch the modem, the port or the
 * outbound bundles go through local helpers, which put the modem state, the activity report and
 * the semaphore bookkeeping in order again. The bundle helpers look at g_pending first and do
 * nothing while a scan is pending.
 */
#include "console/menu/console_commands.h"

#include "console/dialogs/exit_dialog.h"
#include "console/dialogs/force_poll_dialog.h"
#include "console/dialogs/lock_keyboard_dialog.h"
#include "console/dialogs/modem_transmit_dialog.h"
#include "console/dialogs/request_files_dialog.h"
#include "console/dialogs/statistics_window.h"
#include "console/dialogs/transmit_files_dialog.h"
#include "console/dialogs/user_keys_window.h"
#include "console/history/event_window.h"
#include "console/history/history_viewer.h"
#include "console/history/undialable_editor.h"
#include "console/menu/console_key.h"
#include "console/outbound/console_services.h"
#include "console/programs/companion_programs.h"
#include "console/programs/loop_requests.h"
#include "console/programs/os_shell.h"
#include "console/queue/queue_screen.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/video_mode.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "line/watch/external_semaphores.h"
#include "mail/outbound/outbound_state.h"
#include "platform/screen.h"
#include "session/call/hang_up.h"
#include "startup/activity_monitor.h"
#include "startup/config/dynamic_config.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/exit.h"
#include "startup/identity.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

using enum MenuTopic;

// Tenths of a second: after a hang-up the modem gets 1.2 seconds before RestartModem sends it
// characters.
constexpr int kAfterHangUpTenths = 12;

// Lends screen, port and modem to terminal mode and takes them back. What comes before the hook
// tells the rest of the mailer that it is not waiting for calls; what comes after rebuilds the
// waiting state step by step.
void VisitTerminal() {
  SaveScreenSlot(ScreenSlot::kTerminalMode);
  ResetModemState();
  DeleteInSessionSemaphore();
  TouchAliveSemaphore();
  g_activity.Enter(ActivityState::kTerminal);
  ReportActivity(ActivityCode::kIdle);

  g_terminal_mode_hook();

  // State holds flags, so the terminal flag is taken out by hand before the waiting one is
  // entered.
  g_activity.State.Clear(ActivityState::kTerminal);
  g_activity.Enter(ActivityState::kWaiting);
  ReportActivity(ActivityCode::kIdle);
  // The video mode comes first, so that the saved picture goes back onto a screen in the mailer's
  // own mode.
  EnterMailerVideoMode();
  SetCursorShape(CursorShape::kHidden);
  RestoreScreenSlot(ScreenSlot::kTerminalMode);
  SetProgramTitle(ProgramTitle::kMailer);
  ForceClockRefresh();
  // Rings and responses from the operator's session say nothing about the next call, and the modem
  // may have been set up differently, hence the full initialization.
  g_ring.RingCount = 0;
  ClearModemResponse();
  ForceModemInit(ModemInit::kFull);
  RefreshSemaphoreFlags({.CheckFreeze = true});
  // Forced, to notice at once what other programs asked for while the terminal was running.
  CheckExternalSemaphores({.Force = true});
}

void SaveWindowPosition() {
  if (!g_options.WinRestore) return;
  if (const std::optional<SessionWindowPos> position = QuerySessionWindowPos()) StoreWindowPosition(*position);
}

// Hangs up when a call is being answered and otherwise only lowers DTR. Outbound state and window
// position must be stored before the last line, which does not come back.
[[noreturn]] void Quit() {
  if (g_ring.AnswerWindow.IsOn()) {
    DropLine();
  } else {
    ComLowerDtr();
  }
  ControlOutboundState(OutboundAction::kSave);
  SaveWindowPosition();
  ExitWithReason(ExitReason::kUserBreak);
}

// Clears only the mailer's own idea of a call; the line itself is untouched. That is why
// DisconnectModem can still ask for the carrier afterwards.
void ForgetCall() {
  ResetModemState();
  g_port.ComOnline = false;
}

// Any character makes a modem give up dialling or answering.
void RestartModem() {
  ComSendString("\r\r");
  ForceModemInit(ModemInit::kFull);
  DeleteInSessionSemaphore();
}

// Serves two cases: with a carrier the call is ended first, without one the modem is merely
// restarted.
void DisconnectModem() {
  ForgetCall();
  ClearModemResponse();
  if (ComCarrier()) {
    ShowStatus(StatusMode::kActivity, kTerminatingCall);
    DropLine();
    DelayTenths(kAfterHangUpTenths);
  }
  RestartModem();
}

void RestartEvent() {
  // The touch must come before the times are read below, or the mailer would take its own touch
  // for news from outside.
  TouchRescanSemaphores({.SkipNetmailDir = true});
  // The rescan below covers every change so far; the semaphore check must not start a second one.
  g_semaphores.SeenTimes = CurrentRescanTimes();
  RefreshSemaphoreFlags({.CheckFreeze = true});
  g_pending.RequestRescan();
  // The request now stands in g_pending, so the semaphore's own mark is dropped instead of asking
  // for the same rescan again.
  g_semaphores.RescanPending = false;
  ForgetCall();
  RestartModem();
}

// The bundles are about to be replaced while a rescan is pending.
void OpenServices(ServicesStart start) {
  // The check may itself find a reason to rescan, so it has to run before the test. With a scan
  // pending the command ends without opening anything.
  CheckExternalSemaphores({.Force = true});
  if (!g_pending.AnyScanPending()) RunConsoleServices(start);
}

void ManageStaticQueue() {
  // Unlike OpenServices, this tests first and checks the semaphores only after the queue manager
  // has run, to pick up what was changed there.
  if (g_pending.AnyScanPending()) return;
  RunStaticQueueManager();
  CheckExternalSemaphores({.Force = true});
}

// Leaves the operator time to queue more before the mailer rescans and dials.
void PutOffSemaphorePoll() {
  // The new deadline is in place before the check, which is not forced here, unlike the others in
  // this file.
  g_loop_timers.SemaphorePollDeadline = SetDeadline(g_system.SemaphorePollTenths());
  CheckExternalSemaphores();
}

}  // namespace

void RunConsoleCommand(MenuTopic topic) {
  switch (topic) {
    case kMessageEditor:
      return RunMessageEditor();
    case kTerminal:
      return VisitTerminal();
    case kSetup:
      return RunSetupProgram();
    case kNodelist:
      return RunNodelistManager();
    case kUserKeys:
      return UserKeysWindow();
    case kOsShell:
      return RunConsoleOsShell();
    case kQuit:
      // Needs no return: Quit is [[noreturn]], so control cannot run on into the next case.
      Quit();

    case kModemTransmit:
      return ModemTransmitDialog();
    case kModemDisconnect:
      return DisconnectModem();
    case kLockKeyboard:
      return LockKeyboardDialog();
    case kTransmitFiles:
      TransmitFilesDialog();
      // The outcome of the dialog is not looked at, so the poll is put off whether or not
      // something was queued.
      return PutOffSemaphorePoll();
    case kRequestFiles:
      RequestFilesDialog();
      return PutOffSemaphorePoll();
    case kSendMail:
      // This topic and the dynamic poll open the bundle list with an action already chosen; the
      // list carries out that one action and closes.
      return OpenServices(ServicesStart::kSendMail);
    case kDynamicPoll:
      return OpenServices(ServicesStart::kForcePoll);
    case kStaticPoll:
      ForcePollDialog();
      return CheckExternalSemaphores({.Force = true});
    case kUserExit:
      return ConsoleExitDialog();

    case kStaticQueue:
      return ManageStaticQueue();
    case kConsoleServices:
      return OpenServices(ServicesStart::kList);
    case kInboundHistory:
      return ShowMailHistory(CallDirection::kInbound);
    case kOutboundHistory:
      return ShowMailHistory(CallDirection::kOutbound);
    case kRecentActivity:
      return ShowCallStatistics();
    case kUndialable:
      return EditUndialableList();
    case kActiveEvent:
      return ShowActiveEvent();
    case kRestartEvent:
      return RestartEvent();

    // Settings end here too. They are toggled inside the open menu and need no command.
    default:
      return;
  }
}

}  // namespace qx
