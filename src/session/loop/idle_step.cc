/*
 * Does the waiting mailer's work between calls, one pass at a time, steered by the flags in
 * `g_pending` and the deadlines in `g_loop_timers`. `IdleStep::Run` looks after the screen blanker
 * and the answer window, then takes the first branch that is due. The branches drive each other
 * through that shared state: unpacking and an event check can make a modem initialisation due, and
 * an initialisation can put off a call. The report of an attempted call goes back to the main
 * loop.
 */
#include "session/loop/idle_step.h"

#include <utility>

#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/status/status_line.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/events/event_scheduler.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/preparation.h"
#include "mail/store/netmail_index.h"
#include "mail/unpack/unpacker.h"
#include "session/loop/connected_call.h"
#include "session/loop/disk_space.h"
#include "session/loop/modem_init.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/event_settings.h"
#include "startup/semaphores.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr int kCallAfterInitTenths = 30;
constexpr int kWaitingTuneTenths = 3000;

bool Answering() { return g_ring.AnswerWindow.IsOn(); }

void ShowIdleText(StatusMode mode) { ShowStatus(mode, g_log_settings.IdleStatusText); }

void ShowIdleTextUnlessInitFollows() {
  if (!g_loop_timers.ShowIdleAfterInit) ShowIdleText(StatusMode::kActivity);
}

// Works over several passes: a deadline that is off is armed on one pass, and a later pass blanks
// the screen once it has run out.
void WatchBlanker() {
  if (!g_system.Has(DisplayOption::kScreenBlanker) || g_blanker.ScreenBlanked) return;
  if (!g_blanker.BlankDeadline.IsOn()) {
    g_blanker.BlankDeadline = SetDeadline(int64_t{g_system.ScreenBlankerSeconds} * kTenthsPerSecond);
  } else if (DeadlinePassed(g_blanker.BlankDeadline)) {
    BlankScreen();
  }
}

void PrepareForEvent() {
  if (g_pending.OutboundRescanPending) {
    ControlOutboundState(OutboundAction::kRescan);
    g_pending.OutboundRescanPending = false;
  }
  // An exit event skips the preparation, unless the netmail index is marked as holding immediate
  // mail.
  if (!g_events.Current().IsExit() || g_netmail_index.StatusBits().Has(IndexStatus::kImmediateMail)) {
    PrepareUntilSettled();
    ComPurgeInput();
  }
  SetIdleStatusText(!g_events.Current().IsDefault() || g_events.Schedule.Next.has_value());
}

// Runs a forced initialisation at once. A routine one waits, a second at a time, while there is
// carrier or a character other than a carriage return is unread; an empty port counts as quiet.
void InitialiseModemIfQuiet() {
  LoopTimers& timers = g_loop_timers;
  const bool forced = timers.ShowIdleAfterInit;
  if (!forced && (ComCarrier() || ComPeekChar().value_or('\r') != '\r')) {
    timers.ModemInitDeadline = SetDeadline(kTenthsPerSecond);
  } else {
    // Moved ahead before the call, so that `InitialiseModem` does not find itself overdue and does
    // show its progress message.
    if (forced) timers.ModemInitDeadline = SetDeadline(kModemInitIntervalTenths);
    InitialiseModem(timers.FullModemInit || !forced ? ModemInit::kFull : ModemInit::kPlain);
    // Read again rather than taken from `forced`: a call that arrives during the initialisation
    // sets the flag too, and the idle text must then be restored.
    if (timers.ShowIdleAfterInit) ShowIdleText(StatusMode::kActivityOnly);
    timers.FullModemInit = timers.ShowIdleAfterInit = false;
  }
  // A call due within three seconds is scheduled afresh, so that it does not follow straight on
  // the initialisation.
  if (DeadlineWithin(timers.DialTimer, kCallAfterInitTenths)) ScheduleNextCall(CallDelay::kAlways);
  ResetModemState();
}

CallReport PlaceCall() {
  ForceClockRefresh();
  const CallReport report = PlaceOutboundCall();
  if (!report.Placed) {
    if (report.NothingToCall) {
      // Keeps `Run` from trying to dial again until something sets the flag anew.
      g_pending.MailWaiting = false;
    } else {
      ShowIdleText(StatusMode::kActivityOnly);
    }
    DeleteInSessionSemaphore();
    g_activity.Enter(ActivityState::kWaiting);
    ReportActivity(ActivityCode::kIdle);
  }
  if (report.ResetNeeded) PostCallReset();
  ForceClockRefresh();
  // No delay when the report asks for the next call at once or a scan is pending.
  ScheduleNextCall(report.CallNext || g_pending.AnyScanPending() ? CallDelay::kNone : CallDelay::kUnlessPrioritised);
  ResetModemState();
  return report;
}

// Reads the semaphores anew before dialling, because they may ask for a scan or change whether
// calls are allowed.
std::optional<CallReport> CallOutIfAllowed() {
  CheckExternalSemaphores({.Force = true});
  // The call stays due; the rescan comes first.
  if (g_pending.AnyScanPending()) return std::nullopt;
  if (CallsAllowed()) return PlaceCall();
  ScheduleNextCall(CallDelay::kUnlessPrioritised);
  // Or an event that prioritises calls would have the semaphores read on every pass.
  PostponeDeadline(g_loop_timers.DialTimer, kTenthsPerSecond);
  return std::nullopt;
}

}  // namespace

void UnpackMail() {
  UnpackReceivedMail(ConferenceMail::kReport, ReceivedList::kProcess);
  if (!g_pending.ReceivedMailPending) g_directories.CurrentInbound = g_directories.Inbound;
  if (g_pending.MailUnpacked) {
    PrepareUntilSettled();
    ComPurgeInput();
    // Left alone while a call is being answered, since the initialisation strings would get in its
    // way.
    if (!Answering()) g_loop_timers.ModemInitDeadline = SetDeadline(0);
  }
  ShowIdleTextUnlessInitFollows();
}

void SetIdleStatusText(bool with_events) {
  g_log_settings.IdleStatusText = with_events ? "  Waiting for a call or event" : "  Waiting for a call";
}

std::optional<CallReport> IdleStep::Run() {
  WatchBlanker();
  WatchAnswerWindow();
  // While a call is being answered, a pass goes on only for a pending event check, which
  // `CheckEvent` then puts off until the answer is over.
  if (Answering() && !g_pending.OutboundScanPending) return std::nullopt;
  if (g_pending.ReceivedMailPending) {
    UnpackMail();
    return std::nullopt;
  }
  CheckExternalSemaphores();

  std::optional<CallReport> report;
  // The order of the branches is their priority: with a scan pending, neither the initialisation
  // nor a due call gets its turn in this pass.
  if (g_pending.OutboundScanPending) {
    CheckEvent();
  } else if (DeadlinePassed(g_loop_timers.ModemInitDeadline)) {
    InitialiseModemIfQuiet();
  } else if (g_pending.MailWaiting && DeadlinePassed(g_loop_timers.DialTimer) && !RenumberInProgress()) {
    report = CallOutIfAllowed();
  } else if (!g_pending.MailWaiting && EventEndsWithoutMail()) {
    RequestEarlyEventEnd();
  } else {
    RemindOfWaitingMail();
  }
  // Passes that return early above leave the flag set, so it lasts until the first pass that gets
  // through the branches.
  g_pending.SchedulerRanAtStart = false;
  return report;
}

void IdleStep::WatchAnswerWindow() {
  if (DeadlinePassed(g_ring.AnswerWindow)) {
    SendModemCommand("\r", Interpret::kNo);
    ResetModemState();
    DeleteInSessionSemaphore();
  }
  // The flag is taken only once the answering is over, and taking it clears it, so one postponed
  // check raises one new scan.
  if (!Answering() && std::exchange(event_recheck_after_answer_, false)) g_pending.OutboundScanPending = true;
}

void IdleStep::CheckEvent() {
  const bool may_answer = AnsweringAllowed();
  if (!Answering()) {
    if (!may_answer && g_mailer.Has(MailerOption::kBusyByDtr)) {
      ModemTrace("Lowering DTR");
      ComLowerDtr();
    }
    // Makes an initialisation due, which a later pass carries out once no scan is pending.
    g_loop_timers.ModemInitDeadline = SetDeadline(0);
  }
  CheckMailDiskSpace();
  SetCursorShape(CursorShape::kHidden);

  // An exit event must not end the program under a call that is being answered.
  event_recheck_after_answer_ = Answering();
  if (Answering()) {
    // The scheduler is not run here, so the request is cleared by hand; otherwise `Run` would come
    // back here on each pass of the answer.
    g_pending.OutboundScanPending = false;
  } else {
    RunEventScheduler();
  }
  // A waiting Alt-Q is looked for between the steps, so that the operator need not sit through the
  // preparation.
  if (QuitKeyWaiting()) return;
  RefreshSemaphoreFlags({.CheckFreeze = true});
  if (QuitKeyWaiting()) return;
  PrepareForEvent();
  if (QuitKeyWaiting()) return;

  // Purging the input during an answer would throw away what the modem reports about that call.
  if (!Answering()) {
    ComPurgeInput();
    ModemUnbusy();
    ShowIdleTextUnlessInitFollows();
  }
  DeleteInSessionSemaphore();
  g_activity.State.Set(ActivityState::kWaiting);
  UpdateActivityMonitor();
}

// The deadline starts out as passed and moves on only when the tune plays. The first new mail or
// fax is thus announced on the first pass that gets here, and repeats come at least five minutes
// (3000 tenths) apart.
void IdleStep::RemindOfWaitingMail() {
  if (!g_mailer.Has(SoundOption::kWaitingMail) || !DeadlinePassed(waiting_tune_deadline_)) return;
  if (!g_netmail_index.NewMailReceived() && !g_netmail_index.NewFaxReceived()) return;
  waiting_tune_deadline_ = SetDeadline(kWaitingTuneTenths);
  PlayWaitingMailTune();
}

}  // namespace qx
