/*
 * Runs the mail batches of a session for the calling and the answering side, which mirror each
 * other. The caller packs, sends and then receives; the answering side packs, receives first and
 * sends its mail only if that worked and the caller may pick up. Both receive through
 * ReceiveBatch. Packing has to come first, since what follows depends on the send list and on
 * `NoMailForRemote`.
 */
#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/status/session_window.h"
#include "line/port/port.h"
#include "mail/send/packer.h"
#include "mail/send/send_list.h"
#include "mail/send/session_send.h"
#include "session/call/exchange.h"
#include "session/request/request_server.h"
#include "transfer/support/connection.h"
#include "transfer/support/transfer_state.h"
#include "transfer/xmodem/xmodem.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {
namespace {

bool ReceiveBatch() {
  TheSessionWindow().SetDirection(TransferDirection::kReceiving);
  // Both flags must hold before a Zmodem receive is told to keep the line alive: requests that
  // went out to a remote that does not take them bring no files to wait for.
  const bool awaiting_requested_files = g_session.RemoteTakesRequests && g_session.OwnRequestsSent;
  const bool received = g_session.Protocol == SessionProtocol::kSeaLink
                            ? XmodemFamilyReceiveBatch(CurrentTransferContext())
                            : ZmodemReceive(CurrentTransferContext(),
                                            awaiting_requested_files ? KeepAliveWait::kYes : KeepAliveWait::kNo);
  CommitLog();
  if (!received) ReportReceiveFailed();
  return received;
}

bool CallerMayPickUp() {
  // One address that is not denied is enough: with two of three denied, pickup is still allowed.
  // An empty list counts as all denied, so a remote without addresses gets nothing.
  return g_events.Has(EventFlag::kAllowPickup) && !std::ranges::all_of(g_call.RemoteAkas, &RemoteAka::Denied);
}

// The called system takes what it has requested in a batch of its own.
void AnswerRequestsOfCalledSystem() {
  // The count taken before serving is the mark. If it goes from 3 to 5, two files were queued and
  // a batch goes out; if it stays at 3, no further batch is started.
  const int entries = g_send_list->Count();
  RequestServer(PortConnection()).ProcessRequests();
  if (g_send_list->Count() > entries) SendSessionFiles(SessionBatch::kRequestedFiles);
}

}  // namespace

void ReportReceiveFailed() {
  if (g_session.OwnRequestsSent) g_session.OwnRequestsUnanswered = true;
  const char* reason = !ComCarrier()          ? "carrier lost"
                       : g_call.OperatorAbort ? "aborted from keyboard"
                                              : "the remote did not complete its batch";
  TheSessionWindow().LogLine(std::string("? Unable to receive mail (") + reason + ")");
}

ExchangeResult OriginateBatch() {
  if (!PackMailForRemote(StatusMode::kSession, PackScope::kExistingBundles)) return ExchangeResult::kCannotPack;

  const bool sent = g_session.NoMailForRemote ? SendEmptyBatch() : SendSessionFiles(SessionBatch::kMain);
  CommitLog();
  bool received = true;
  if (!g_call.PickupAll) {
    // No receive runs on this path to set the flag. `received` stays true, so a call without
    // pickup ends as kDone once our batch is out.
    g_transfer.ReceiveCleanEnd = true;
  } else if ((sent || g_session.NoMailForRemote) && ComCarrier()) {
    // Taken before the receive, so that it speaks of our own batch whatever the receive does to
    // the transfer state.
    const bool serve = sent && !g_transfer.RemoteAbortedTransfer;
    received = ReceiveBatch();
    if (serve) {
      AnswerRequestsOfCalledSystem();
    } else {
      RequestServer(PortConnection()).RefuseRequests();
    }
  }
  if (!sent) return ExchangeResult::kFailed;
  return received ? ExchangeResult::kDone : ExchangeResult::kReceiveFailed;
}

ExchangeResult AnswerBatch() {
  if (!PackMailForRemote(StatusMode::kSession, PackScope::kAllWaitingMail)) return ExchangeResult::kCannotPack;

  RefreshSessionElapsed();
  const bool received = ReceiveBatch();
  // A caller is free to hang up between batches, so one that does not start is no failure.
  if (!g_session.NoMailForRemote) {
    if (received && CallerMayPickUp()) {
      RequestServer(PortConnection()).ProcessRequests();
      const bool sent = SendSessionFiles(SessionBatch::kMain);
      // ReceiveBatch stands last in the condition, so the extra receive starts only when our batch
      // went out with request lists for a remote that takes them.
      if (sent && g_session.RemoteTakesRequests && g_send_list->RequestListsPresent() && !ReceiveBatch()) {
        return ExchangeResult::kReceiveFailed;
      }
    } else if (ComCarrier()) {
      // The caller still expects a batch from us, so a refused pickup is answered with an empty
      // one as long as the line is up.
      SendEmptyBatch();
    }
  }
  return received ? ExchangeResult::kDone : ExchangeResult::kFailed;
}

}  // namespace qx
