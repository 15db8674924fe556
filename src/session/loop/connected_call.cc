#include "session/loop/connected_call.h"

#include <optional>
#include <string>
#include <utility>

#include "foundation/log/log.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/product_names.h"
#include "foundation/status/status_line.h"
#include "line/modem/connect_line.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/work_files.h"
#include "mail/queue/file_queue.h"
#include "mail/send/send_list.h"
#include "session/call/caller_file.h"
#include "session/call/connect_programs.h"
#include "session/call/connect_progress_window.h"
#include "session/call/ext_mail.h"
#include "session/call/hang_up.h"
#include "session/call/session_driver.h"
#include "session/call/session_phases.h"
#include "session/fax/fax_session.h"
#include "session/handshake/remote_info_file.h"
#include "session/handshake/security_manager.h"
#include "session/loop/disk_space.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"
#include "transfer/support/connection.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr int kCarrierWaitTenths = 50;
constexpr int kCallAtOnceTenths = 50;

// Opens the called bundle. Without one the call is dropped; false only when there is one that cannot be opened.
bool LocateCallBundle() {
  const int slot = CallBundleSlot();
  if (slot != 0 && g_bundles.OpenBundleBySlot(slot)) return true;
  ShowStatus(StatusMode::kActivity, "? Unable to locate bundle for " + g_call.RemoteAddressText);
  if (ComCarrier()) ShowStatus(StatusMode::kActivity, kTerminatingCall);
  DropLine();
  if (ComCarrier()) ExitWithReason(ExitReason::kModemNotResponding);
  return slot == 0;
}

void OpenCallSecurity() {
  OpenSecurityManager();
  if (!g_security->LoadForRemote()) ExitWithReason(ExitReason::kExternalError);
}

void RunHandshake() {
  std::optional<ConnectProgressWindow> window;
  if (g_call.WeCalled) window.emplace(g_modem.ModemResponseLine);
  // The connect line can be ahead of the status poll.
  ComAwaitCarrier(/*present=*/true, kCarrierWaitTenths);
  g_port.ComOnline = g_call.WeCalled;
  SessionDriver(PortConnection(), g_port.ComCurrentRate, window ? &*window : nullptr);
}

bool SettleFailedHandshake() {
  if (std::exchange(g_call.CallAborted, false)) SetCallOutcome(CallOutcome::kNone);
  const bool applied = ApplyCallOutcome(SessionFailure::kCounts);
  g_bundles.CloseActiveBundle();
  return applied;
}

bool ServeDataCall() {
  if (g_call.WeCalled) {
    if (!LocateCallBundle()) return true;
    OpenCallSecurity();
  }
  RunHandshake();
  if (!g_session.SessionEstablished) return !g_call.WeCalled || SettleFailedHandshake();

  if (g_session.Type == SessionType::kFts1) LogWrite("- sType: " + std::string(SessionTypeName(g_session.Type)));
  g_port.ComOnline = true;
  g_call.WeCalled ? OriginateSessionPhases() : AnswerSessionPhases();
  ForgetConnection();
  return true;
}

void ServeFaxCall() {
  if (g_mailer.Has(ExtraOption::kReceiveFaxInternally)) {
    ReceiveFax(PortConnection());
  } else if (g_mailer.FaxLevel >= kLowestProgramLevel) {
    RunConnectProgram(ConnectProgram::kFax);
    ForgetConnection();
  } else {
    ShowStatus(StatusMode::kActivity, kTerminatingCall);
    DropLine();
  }
}

// Committing every line to disk would slow the session down; the post-call reset flushes them.
void StartBufferingLog() {
  CommitLog();
  BufferLogWrites();
  UpdateClockDisplay();
}

void RestoreModemAfterCall() {
  g_port.ComCurrentRate = g_port.ComLockedRate;
  if (!g_port.ComRateLocked) ComSetLine8N1(g_port.ComLockedRate);
  SendModemCommand("\r", Interpret::kNo);
  if (!g_port.ComRateLocked) SendConfiguredCommand(g_mailer.Modem.AfterCallCommand);
}

void DisposeOfSessionObjects() {
  ResetCallOutcome();
  g_loop.CallerIdText.clear();
  g_transfer.ReceiveCleanEnd = g_session.PacketIdentified = g_session.TimeSourceRemote = false;
  CloseSecurityManager();
  DisposeSendList();
  DisposeFileQueue();
  EraseRemoteInfoFile();
}

void RestartTimers() {
  LoopTimers& timers = g_loop_timers;
  timers.SemaphorePollDeadline = timers.ModemInitDeadline = SetDeadline(0);
  timers.ShowIdleAfterInit = true;
  timers.FullModemInit = false;
  if (g_call.WeCalled) {
    ScheduleNextCall(CallDelay::kUnlessPrioritised);
  } else if (DeadlineWithin(timers.DialTimer, kCallAtOnceTenths)) {
    timers.DialTimer = SetDeadline(0);
  }
}

}  // namespace

bool ServeConnect(ModemResultCode code) {
  const ScopedValue tracing(g_modem.ModemTraceToLog, true);
  const std::string line = g_modem.ModemResponseLine;
  StartBufferingLog();
  ShowStatus(StatusMode::kModemList, ShortModemResult(line));
  LogWrite("= " + line);
  if (MatchExtMailString(line, g_call.WeCalled ? CallSide::kOutbound : CallSide::kInbound)) {
    ForgetConnection();
    return true;
  }
  g_port.ErrorCorrection = ConnectHasErrorCorrection(line);
  // It has hung up when it fails.
  if (!WriteCallerFile()) return true;
  if (code != ModemResultCode::kFaxConnect) return ServeDataCall();
  ServeFaxCall();
  return true;
}

bool ServeScriptConnect() {
  const ScopedValue tracing(g_modem.ModemTraceToLog, true);
  StartBufferingLog();
  return ServeDataCall();
}

bool CountVoiceAnswer() {
  const bool applied = LocateCallBundle() && ApplyOutcomeToActiveBundle(CallOutcome::kSessionFailed);
  g_bundles.CloseActiveBundle();
  return applied;
}

void ForgetConnection() { g_loop.CarrierSeen = g_session.SessionEstablished = false; }

void PostCallReset() {
  g_port.ComOnline = false;
  DisposeOfSessionObjects();
  RestoreModemAfterCall();
  DeleteTaskRequestFiles();
  DeleteCancelSemaphore();
  DeleteInSessionSemaphore();
  FlushLog();
  RestartTimers();
  g_call.WeCalled = g_loop.ScriptConnect = false;
  ClearModemResponse();
  ResetExtMailMatch();
  g_activity.Enter(ActivityState::kWaiting);
  ResetModemState();
  CheckMailDiskSpace();
}

}  // namespace qx
