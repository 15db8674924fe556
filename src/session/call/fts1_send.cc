/*
 * Sends the shared send list as one Xmodem batch in a fixed order, picking entries by category.
 * The steps are chained, so the first failure stops the rest and the batch is ended only after all
 * of them worked. While it runs, newly queued files can still join.
 */
#include "session/call/fts1_send.h"

#include "foundation/status/call_state.h"
#include "foundation/status/session_window.h"
#include "mail/send/batch_sender.h"
#include "mail/send/queued_files.h"
#include "mail/send/send_list.h"

namespace qx {
namespace {

class Fts1Sender {
 public:
  bool Run(Fts1Batch batch) {
    const bool with_requests = g_session.RemoteTakesRequests && batch == Fts1Batch::kMail;
    // The remote takes the first file for the packet that names us, whatever it is.
    return SendFirstOf(SendCategory::kPackets) && (!with_requests || SendFirstOf(SendCategory::kRequestLists)) &&
           SendAllOf(g_session.RemoteTakesRequests ? SendCategory::kUnsent : SendCategory::kUnsentButRequestLists) &&
           sender_.End();
  }

 private:
  bool Send(const SendListEntry& entry) { return sender_.Send(entry) == BatchSender::Result::kDone; }

  // A search that finds nothing may have reached the end of the list or failed. This tells the two
  // apart and logs the error.
  static bool ListIsGood() {
    if (g_send_list->Failed()) TheSessionWindow().LogLine(g_send_list->ErrorLine());
    return !g_send_list->Failed();
  }

  bool SendFirstOf(SendCategory category) {
    g_send_list->SendListRewind();
    const std::optional<SendListEntry> entry = g_send_list->SendListFindNext(category);
    // Having no entry of the category is no failure, as long as the list itself is good.
    return entry ? Send(*entry) : ListIsGood();
  }

  bool SendAllOf(SendCategory category) {
    g_send_list->SendListRewind();
    for (;;) {
      while (const std::optional<SendListEntry> entry = g_send_list->SendListFindNext(category)) {
        if (!Send(*entry)) return false;
      }
      const std::optional<int> added = ListIsGood() ? QueueNewFilesForRemote() : std::nullopt;
      // If 2 files were added, the search goes on; 0 ends the loop with true. No value means that
      // the list or the queueing failed, and gives false.
      if (added.value_or(0) == 0) return added.has_value();
    }
  }

  BatchSender sender_{BatchSender::Family::kXmodem};
};

}  // namespace

bool SendFilesXmodemFamily(Fts1Batch batch) { return Fts1Sender().Run(batch); }

}  // namespace qx
