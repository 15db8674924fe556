// The commands that end a script, and the bookkeeping of a session that the script has conducted itself.
#include <optional>

#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "line/modem/modem_state.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "mail/send/packer.h"
#include "mail/send/post_session_update.h"
#include "mail/send/send_list.h"
#include "mail/send/sent_files.h"
#include "mail/send/session_accounting.h"
#include "script/commands/commands.h"
#include "startup/semaphores.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

// False when the send list fails.
bool MarkEverythingSent() {
  // The search goes on from entry to entry, so it is set back to the start of the list first.
  g_send_list->SendListRewind();
  while (std::optional<SendListEntry> entry = g_send_list->SendListFindNext(SendCategory::kUnsent)) {
    const bool marked = g_send_list->SendListSetFlags(*entry, SendFlag::kSent | SendFlag::kAttempted);
    if (entry->Flags.Has(SendFlag::kKillAfterSending | SendFlag::kTruncateAfterSending | SendFlag::kTemporary)) {
      // Truncation wins over removal: a file flagged for both is cut to nothing and keeps its
      // name.
      const bool truncate = entry->Flags.Has(SendFlag::kTruncateAfterSending);
      DisposeSentFile(entry->FileName, truncate ? Disposal::kTruncate : Disposal::kRemove, StatusMode::kActivity,
                      SentText::kYes, entry->Flags);
    }
    // A failed mark ends the loop, since the entry still counts as unsent. The error is shown
    // below, and the caller is told.
    if (!marked) break;
  }
  if (g_send_list->Failed()) ShowStatus(StatusMode::kActivity, g_send_list->ErrorLine());
  return !g_send_list->Failed();
}

void SettleGoodSession(DialScript& script) {
  // There are three cases. With MailSkipOk the mail is left alone and a rescan is asked for; with
  // MailSent the transfer has already dealt with it; otherwise the waiting mail is packed and
  // marked as sent.
  bool mail_done = true;
  if (script.MailSkipOk) {
    TouchRescanSemaphores({.SkipNetmailDir = true, .KeepTimes = true});
  } else if (!script.MailSent) {
    // The script vouches that the mail has gone by some means of its own.
    mail_done = PackMailForRemote(StatusMode::kActivity, PackScope::kExistingBundles);
    // Nothing is marked unless the packing succeeded. A failure of either step asks for the end of
    // the program.
    if (!mail_done || !MarkEverythingSent()) script.EndProgram = true;
  }
  // ScriptSessionEnd reads this afterwards, when it writes the history.
  g_transfer.ReceiveCleanEnd = mail_done;
  PostSessionUpdate(AfterUpdate::kPrepare);
}

void SettleFailedSession(const DialScript& script) {
  // ScriptSessionEnd has closed the active bundle by now, so the called one is opened by its slot
  // for these outcomes and closed again. A call without a slot skips this.
  if (script.Call.BundleSlot && g_bundles.OpenBundleBySlot(*script.Call.BundleSlot)) {
    ApplyOutcomeToActiveBundle(CallOutcome::kNoConnection);
    ApplyOutcomeToActiveBundle(CallOutcome::kSessionFailed);
    g_bundles.CloseActiveBundle();
  }
  // What did get through must not be sent again.
  if (script.MailSent) PostSessionUpdate(AfterUpdate::kPrepare);
}

void Fail(DialScript& script) {
  script.TraceToLog(' ', script.Command);
  script.Result = ScriptResult::kFailed;
  // Once mail has gone, the session must be settled, and the result becomes kSessionFailed in
  // place of kFailed. Without mail, Finish reports the failure.
  if (script.MailSent) ScriptSessionEnd(script, SessionEnd::kFailed);
}

void Session(DialScript& script) {
  script.TraceToLog(' ', script.Command);
  // Finish does nothing more for a script that has handed over, so it neither reports an end nor
  // settles mail.
  script.HandedOver = true;
  if (script.MailSent) ScriptSessionEnd(script, SessionEnd::kOk);
}

void DeclareSession(DialScript& script, SessionEnd end) {
  // In terminal mode there is no mail session to settle. The command is passed over and the result
  // stays as it was.
  if (g_program.TerminalModeActive) return;
  script.TraceToLog(' ', script.Command);
  ScriptSessionEnd(script, end);
}

constexpr ScriptCommand kCommands[] = {
    {"fail", Fail},
    {"session", Session},
    {"sessionok", [](DialScript& script) { DeclareSession(script, SessionEnd::kOk); }},
    {"sessionfail", [](DialScript& script) { DeclareSession(script, SessionEnd::kFailed); }},
    {"newmail", [](DialScript&) { g_transfer.MailBundleReceived = true; }},
};

}  // namespace

std::span<const ScriptCommand> SessionCommands() { return kCommands; }

void ScriptSessionEnd(DialScript& script, SessionEnd end) {
  const bool ok = end == SessionEnd::kOk;
  script.Result = ok ? ScriptResult::kSessionOk : ScriptResult::kSessionFailed;
  script.Window.Hide();
  g_modem.ScriptRunning = false;
  // The time is taken before the settling, so that packing and clearing up files do not lengthen
  // the session or raise its cost.
  const int seconds = ElapsedSeconds();
  const uint16_t cost = LogSessionCost(CallDirection::kOutbound, seconds, /*cps=*/0);
  CommitLog();

  g_bundles.CloseActiveBundle();
  // This must come before the history is written, because a good session sets ReceiveCleanEnd here
  // and the history depends on it.
  ok ? SettleGoodSession(script) : SettleFailedSession(script);
  ClearBundleSessionMarks();

  PlaySessionDoneTune();
  WriteSessionHistory(CallDirection::kOutbound, seconds, cost, ok && g_transfer.ReceiveCleanEnd);
  CountSessionInStatistics(ok);
  AnnounceReceivedFiles();
  CommitLog();
  TouchRescanSemaphores();
}

}  // namespace qx
