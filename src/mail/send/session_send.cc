#include "mail/send/session_send.h"

#include <optional>

#include "foundation/status/call_state.h"
#include "foundation/status/status_line.h"
#include "mail/send/batch_sender.h"
#include "mail/send/queued_files.h"

namespace qx {
namespace {

using Result = BatchSender::Result;

BatchSender::Family SessionFamily() {
  return IsXmodemFamily(g_session.Protocol) ? BatchSender::Family::kXmodem : BatchSender::Family::kZmodem;
}

// Sends the next entry of the category; none when there is none left.
std::optional<Result> SendNext(BatchSender& sender, SendCategory category) {
  if (const std::optional<SendListEntry> entry = g_send_list->SendListFindNext(category)) return sender.Send(*entry);
  if (!g_send_list->Failed()) return std::nullopt;
  ShowStatus(StatusMode::kSession, g_send_list->ErrorLine());
  return Result::kListFailed;
}

Result SendRest(BatchSender& sender, SendCategory category) {
  while (const std::optional<Result> result = SendNext(sender, category)) {
    if (*result != Result::kDone) return *result;
  }
  return Result::kDone;
}

// DietIFNA opens with a mail packet. Requests come early, so that the remote can work on them.
Result SendOpening(BatchSender& sender) {
  Result result = Result::kDone;
  if (g_session.Type == SessionType::kDietIfna) {
    g_send_list->SendListRewind();
    result = SendNext(sender, SendCategory::kPackets).value_or(Result::kDone);
  }
  if (result != Result::kDone || !g_session.RemoteTakesRequests) return result;
  g_send_list->SendListRewind();
  return SendRest(sender, SendCategory::kRequestLists);
}

Result SendEverythingElse(BatchSender& sender) {
  const SendCategory category =
      g_session.RemoteTakesRequests ? SendCategory::kUnsent : SendCategory::kUnsentButRequestLists;
  g_send_list->SendListRewind();
  Result result = Result::kDone;
  do {
    result = SendRest(sender, category);
  } while (result == Result::kDone && QueueNewFilesForRemote().value_or(0) > 0);
  return result;
}

}  // namespace

bool SendSessionFiles(SessionBatch batch) {
  BatchSender sender(SessionFamily());
  if (g_session.Type != SessionType::kDietIfna && !g_send_list->MarkEmptyPackets()) {
    ShowStatus(StatusMode::kSession, g_send_list->ErrorLine());
    return false;
  }
  Result result = batch == SessionBatch::kMain ? SendOpening(sender) : Result::kDone;
  if (result == Result::kDone) result = SendEverythingElse(sender);
  return result != Result::kTransferFailed && sender.End();
}

bool SendEmptyBatch() { return BatchSender(SessionFamily()).End(); }

}  // namespace qx
