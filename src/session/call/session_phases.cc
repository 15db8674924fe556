/*
 * Runs the mail exchange of an established session and then does its books. RunSession wraps the
 * exchange passed to it in the session window and the activity state, finishes the line and
 * returns a SessionResult, from which the log, the history and the statistics are made. Placed and
 * answered calls share that path. Only a placed call settles an outcome for its bundle, and only
 * an answered one waits for node semaphores and may find the node busy. Further results travel in
 * g_session, g_transfer and g_call, so the books must be done before the next call resets them.
 */
#include "session/call/session_phases.h"

#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/session_window.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/modem/modem_commands.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/history/mail_history.h"
#include "mail/outbound/call_list.h"
#include "mail/send/post_session_update.h"
#include "mail/send/session_accounting.h"
#include "session/call/exchange.h"
#include "session/call/hang_up.h"
#include "session/call/node_busy.h"
#include "session/call/time_sync.h"
#include "session/handshake/session_policy.h"
#include "startup/activity_monitor.h"
#include "startup/config/options.h"
#include "startup/event_settings.h"
#include "startup/exit.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

struct SessionResult {
  ExchangeResult Exchange = ExchangeResult::kDone;
  int32_t Seconds = 0;
  int32_t Cps = 0;

  // An exchange can return kDone although a file was cut off, and such a session is reported and
  // counted as incomplete.
  bool Completed() const { return Exchange == ExchangeResult::kDone && !g_transfer.FileCutOff; }
};

CallDirection Direction() { return g_call.WeCalled ? CallDirection::kOutbound : CallDirection::kInbound; }

ActivitySessionKind HandshakeKind() {
  if (IsEmsi(g_session.Type)) return ActivitySessionKind::kEmsi;
  return g_session.Type == SessionType::kZedZap ? ActivitySessionKind::kZedZap : ActivitySessionKind::kOtherHandshake;
}

void BeginSession() {
  CommitLog();
  // This appends to the text that the session driver sets afresh for each call, so it must run
  // just once per session.
  if (g_session.SecureSession) g_call.Direction += kSecureSuffix;
  OpenSessionWindow(g_modem.ModemResponseLine, g_call.WeCalled
                                                   ? SessionWindowMode::kOutbound | SessionWindowMode::kTransmit
                                                   : SessionWindowMode::kInbound | SessionWindowMode::kReceive);
  TheSessionWindow().SetSecure(g_session.SecureSession);
  ChooseInboundDirectory();

  g_activity.Enter(ActivityState::kInSession);
  // The new value drops the names of the previous remote, which ReportRemoteActivity then fills in
  // again.
  g_activity.Session = {.Kind = ActivitySessionKind::kRunning | HandshakeKind(),
                        .StartTime = static_cast<uint32_t>(g_session.SessionStartTime)};
  g_activity.Session.Kind.Set(ActivitySessionKind::kOriginating, g_call.WeCalled);
  ReportRemoteActivity();
  RefreshSessionElapsed();
}

// Runs `exchange` in the session window and hangs up.
template <typename Exchange>
SessionResult RunSession(Exchange exchange) {
  // Lasts until this function returns, so it covers the exchange as well as the hang-up.
  const ScopedValue quiet_modem(g_options.ModemDebug, false);
  BeginSession();
  SessionResult result{.Exchange = exchange()};

  // Time and throughput are taken before the line is finished, so that the hang-up does not lower
  // the rate.
  TheSessionWindow().SetSessionTime(ElapsedMilliseconds());
  result.Cps = static_cast<int32_t>(TheSessionWindow().SessionCps());
  FinishSessionLine();
  // Read after the hang-up, so the seconds used for cost and history include it.
  result.Seconds = ElapsedSeconds();
  g_loop.CarrierSeen = false;
  if (FilesArrived()) g_pending.ReceivedMailPending = true;

  g_activity.State.Clear(ActivityState::kInSession);
  g_activity.Session.Kind.Clear(ActivitySessionKind::kRunning);
  ReportActivity(ActivityCode::kIdle);
  ShowKeyboardLockLine();
  return result;
}

void RecordSession(const SessionResult& result) {
  ShowStatus(StatusMode::kActivity,
             result.Completed() ? "+ Mail transfer completed" : "? Unable to complete mail transfer");
  const uint16_t cost = LogSessionCost(Direction(), result.Seconds, result.Cps);
  CommitLog();
  // The last argument can be true only for a placed call whose receiving side ended cleanly.
  WriteSessionHistory(Direction(), result.Seconds, cost, g_call.WeCalled && g_transfer.ReceiveCleanEnd);
  // The clock is moved only after the cost and the history are written, so a step cannot fall
  // between the session and its records.
  SynchronizeClock();
  RefreshSemaphoreFlags();
}

void CountSession(const SessionResult& result) {
  CountSessionInStatistics(result.Completed());
  ClearBundleSessionMarks();
  RefreshSemaphoreFlags();
}

void SettleCallOutcome(bool mail_sent) {
  // The order of the tests decides. Without a response or sent mail, the bundle becomes undialable
  // unless the operator broke off. Otherwise an abort by the remote means hold, even if the
  // operator aborted too. When no case applies, the outcome set earlier stands.
  if (g_session.NoResponse && !mail_sent) {
    SetCallOutcome(g_call.OperatorAbort ? CallOutcome::kNone : CallOutcome::kUndialable);
  } else if (g_transfer.RemoteAbortedTransfer) {
    SetCallOutcome(CallOutcome::kHold);
  } else if (g_call.OperatorAbort) {
    SetCallOutcome(CallOutcome::kNone);
  }
  // The || binds tighter than the ?:, so either sent mail or an operator abort excuses the
  // failure.
  if (!ApplyCallOutcome(mail_sent || g_call.OperatorAbort ? SessionFailure::kExcused : SessionFailure::kCounts)) {
    ExitWithReason(ExitReason::kExternalError);
  }
}

void ReportNodeBusy() {
  ShowStatus(StatusMode::kActivity, "  Session with remote in progress (" + g_call.RemoteAddressText + ")");
  // RunSession has finished the line already, so there is something to drop only if the carrier is
  // still up.
  if (!ComCarrier()) return;
  ShowStatus(StatusMode::kActivity, kTerminatingCall);
  DropLine();
}

}  // namespace

void ReportRemoteActivity() {
  // A name such as "A\rB" becomes "A|B", which keeps each text on one line.
  g_activity.Session.SystemName = ReplaceChar(g_call.Remote.SystemName, '\r', '|');
  g_activity.Session.Location = ReplaceChar(g_call.Remote.Location, '\r', '|');
  g_activity.Session.Address = g_call.RemoteAddressText;
  UpdateActivityMonitor();
}

void OriginateSessionPhases() {
  const SessionResult result = RunSession([] {
    TouchAliveSemaphore();
    return g_session.Type == SessionType::kFts1 ? Fts1Pickup() : OriginateBatch();
  });
  RecordSession(result);
  // The session has been recorded by now, so its cost and history are kept although the program
  // ends.
  if (result.Exchange == ExchangeResult::kCannotPack) ExitWithReason(ExitReason::kExternalError);

  // kReceiveFailed counts as sent too: only our receiving went wrong, so the bundle is not charged
  // with a failure.
  SettleCallOutcome(result.Exchange == ExchangeResult::kDone || result.Exchange == ExchangeResult::kReceiveFailed);
  PostSessionUpdate(AfterUpdate::kPrepare);
  PlaySessionDoneTune();
  CountSession(result);
  AnnounceReceivedFiles();
  CommitLog();
  TouchRescanSemaphores();
}

void AnswerSessionPhases() {
  ShowStatus(StatusMode::kActivityOnly, "  Processing incoming mail");
  bool node_busy = false;
  const SessionResult result = RunSession([&node_busy] {
    node_busy = WaitForNodeSemaphores();
    if (node_busy) {
      DeleteInSessionSemaphore();
      // Nothing is exchanged with a busy node, but returning normally lets RunSession close up as
      // after any other session.
      return ExchangeResult::kDone;
    }
    TouchAliveSemaphore();
    return g_session.Type == SessionType::kFts1 ? AnswerFts1() : AnswerBatch();
  });
  if (result.Exchange == ExchangeResult::kCannotPack) ExitWithReason(ExitReason::kExternalError);
  if (node_busy) ReportNodeBusy();
  RecordSession(result);
  // The flag is what calls for the session phases, and these are now done.
  g_session.SessionEstablished = false;

  PostSessionUpdate(ExitsOnReceivedMail() && NewMailArrived() ? AfterUpdate::kExit : AfterUpdate::kPrepare);
  CountSession(result);
  if (!FilesArrived()) ShowStatus(StatusMode::kActivity, g_log_settings.IdleStatusText);
  AnnounceReceivedFiles();
  // Received bytes call for a rescan even when no file counts as arrived.
  if (FilesArrived() || g_transfer_totals.SessionBytesReceived > 0) TouchRescanSemaphores();
  CommitLog();
}

}  // namespace qx
