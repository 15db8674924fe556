/*
 * Runs a fax call as a complete session around ReceiveFaxPages. The global session, transfer and
 * call records are reset first, since the receiver and the closing steps read and fill them. While
 * the fax arrives, a window is open; afterwards the call is recorded, the activity state is
 * cleared, and only then is a received fax printed and announced. Announcing comes last of these
 * because it may leave the program.
 */
#include "session/fax/fax_session.h"

#include <optional>
#include <string>

#include "foundation/log/log.h"
#include "foundation/process/run_program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "line/watch/external_semaphores.h"
#include "mail/history/last_call.h"
#include "mail/outbound/outbound_state.h"
#include "mail/send/session_accounting.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "session/call/hang_up.h"
#include "session/fax/cover_message.h"
#include "session/fax/fax_receiver.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/event_settings.h"
#include "startup/exit.h"
#include "startup/indicators.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

constexpr int kPauseBeforeCallTenths = 50;

void BeginFaxSession(Connection& line) {
  CreateInSessionSemaphore();
  line.PurgeOutput();
  StartElapsedClock();
  RollCallStatistics();
  g_session = {};
  g_session.Type = SessionType::kFax;
  g_session.SessionStartTime = UnixTimeNow();
  g_transfer = {};
  // The receiver and the history both take their byte count from these totals, so the bytes of an
  // earlier call must be gone.
  g_transfer_totals = {};
  g_call.OperatorAbort = g_call.CallAborted = false;
  g_call.Direction = "INBOUND";
  // The location is that of a default fax format until the sender's header line arrives; a call
  // that fails earlier is recorded with it.
  g_call.Remote = {.SystemName = "Fax transmission", .Location = FaxFormat().StationId};
  g_call.RemoteAkas.clear();
  g_call.RemoteAddressText.clear();

  g_activity.Enter(ActivityState::kInSession);
  g_activity.Session = {.Kind = ActivitySessionKind::kRunning,
                        .StartTime = static_cast<uint32_t>(g_session.SessionStartTime),
                        .SystemName = g_call.Remote.SystemName};
  ReportActivity(ActivityCode::kReceivingFax);
  ShowStatus(StatusMode::kActivityOnly, "  Processing incoming mail");
}

std::string FaxOutcomeText(const std::optional<ReceivedFax>& fax) {
  if (!fax) return "? Unable to receive fax";
  return "+ Fax received: " + std::to_string(fax->Pages) + (fax->Pages == 1 ? " page" : " pages") + " in " +
         HostPath(fax->Path);
}

// A fax is no mail session and comes from no address: it gets no "$" line, and the history lists it by the remote's
// system name.
void RecordFaxCall(const std::optional<ReceivedFax>& fax) {
  // Taken before anything is written, so that the time for the records is not counted.
  const int32_t seconds = ElapsedSeconds();
  const SystemIdentity& remote = g_call.Remote;
  ShowStatus(StatusMode::kActivity, FaxOutcomeText(fax));
  WriteLastCallRecord(CallDirection::kInbound, remote.SystemName, remote.Location, remote.Address);
  AppendMailHistory(CallDirection::kInbound,
                    {.SystemName = remote.SystemName,
                     .Location = remote.Location,
                     .Seconds = static_cast<uint16_t>(seconds),
                     .BytesReceived = static_cast<uint32_t>(g_transfer_totals.SessionBytesReceived)});
  CountSessionInStatistics(fax.has_value());
}

void FaxSessionEnd(const std::optional<ReceivedFax>& fax) {
  RecordFaxCall(fax);
  g_call.WeCalled = g_loop.CarrierSeen = false;
  RefreshSemaphoreFlags();
  g_activity.State.Clear(ActivityState::kInSession);
  g_activity.Session.Kind.Clear(ActivitySessionKind::kRunning);
  ReportActivity(ActivityCode::kIdle);
  ShowStatus(StatusMode::kActivity, g_log_settings.IdleStatusText);
  // A call due within five seconds is put off to five seconds from now: with two seconds left the
  // timer is set anew, with twenty it stays.
  if (DeadlineWithin(g_loop_timers.DialTimer, kPauseBeforeCallTenths)) {
    g_loop_timers.DialTimer = SetDeadline(kPauseBeforeCallTenths);
  }
  ShowFaxWaitingIndicator(g_netmail_index.NewFaxReceived());
  DeleteInSessionSemaphore();
}

// The file takes the place of the first "=F" or, without one, of the first "=S".
CommandLine PrintCommand(const std::string& text, const std::string& path) {
  const std::string upper_case = UpperCaseAscii(text);
  // The upper-case copy serves only the search; upper-casing ASCII keeps the length, so the
  // position fits the original text. "print =f /q" gives "print ", the path and " /q". Without
  // either macro the position is npos, and the whole text becomes the command without the file.
  const size_t macro = upper_case.find(Contains(upper_case, "=F") ? "=F" : "=S");
  CommandLine command(text.substr(0, macro));
  if (macro != std::string::npos) command.AddLiteral(HostPath(path)).AddText(text.substr(macro + 2));
  return command;
}

void PrintFax(const std::string& path) {
  const std::string text = ExpandMacros(g_system.FaxPrintCommand);
  if (text.empty()) {
    // Without a command the option is switched off, so that later faxes skip this step.
    g_system.FaxOptions.Clear(FaxOption::kPrintReceivedFaxes);
    return;
  }
  ShowStatus(StatusMode::kActivity, "+ Printing received fax");
  ReportActivity(ActivityCode::kPrintingFax, path);
  RefreshAliveSemaphore();
  const CommandLine command = PrintCommand(text, path);
  // Only a program that could not be run is reported; the exit code of one that ran is not looked
  // at.
  if (const RunResult result = RunExternalProgram(command); !result.Ran()) {
    ShowStatus(StatusMode::kActivity, "? " + FileErrorText(command.DisplayText(), result.Error));
  }
  ReportActivity(ActivityCode::kIdle);
}

void AnnounceFax(bool index_full) {
  const bool counts_as_mail = g_mailer.Has(MailerOption::kAnyFileCountsAsMail);
  if (counts_as_mail) CreateMailReceivedSemaphore();
  TouchRescanSemaphores({.SkipNetmailDir = index_full});
  if (!counts_as_mail || !ExitsOnReceivedMail()) return;
  // The outbound state has to be settled before the exit; with a full index it is discarded
  // instead of saved.
  ControlOutboundState(index_full ? OutboundAction::kDiscard : OutboundAction::kSave);
  ExitWithReason(ConfiguredExit(MailExitErrorlevel()));
}

}  // namespace

void ReceiveFax(Connection& line) {
  BeginFaxSession(line);
  std::optional<ReceivedFax> fax;
  bool index_full = false;
  {
    // The block limits the window's life: it is gone before the session end shows its status and
    // before a print program runs.
    const FaxWindow window;
    fax = ReceiveFaxPages(window, line);
    if (fax) {
      g_pending.ReceivedMailPending = true;
      index_full = WriteCoverMessage(*fax, window) == CoverOutcome::kIndexFull;
      window.Message("Session completed");
    }
  }
  FaxSessionEnd(fax);
  if (fax) {
    if (g_system.FaxOptions.Has(FaxOption::kPrintReceivedFaxes)) PrintFax(fax->Path);
    AnnounceFax(index_full);
  }
  if (line.Carrier()) HangUpCall(line, nullptr);
  RefreshAliveSemaphore();
}

}  // namespace qx
