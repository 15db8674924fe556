#include "mail/send/queue_settlement.h"

#include <optional>
#include <set>

#include "foundation/status/call_state.h"
#include "mail/queue/file_queue.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

using Status = FileQueueStatus;

class QueueSettler {
 public:
  explicit QueueSettler(const SettledFiles& files) : files_(files) {}

  QueueSettlement Settle(std::span<const SendListEntry> entries);

 private:
  bool SettleEntry(const SendListEntry& entry);
  bool SettleUnsentFile(const SendListEntry& entry);
  static bool ChangeStatus(int32_t position, Flags<Status> set, Flags<Status> cleared = {});
  static bool Finish(const SendListEntry& entry) { return ChangeStatus(entry.Reference, Status::kDel); }

  const SettledFiles& files_;
  std::set<int32_t> incomplete_masks_;  // The positions of the entries of which a match was not sent.
  QueueSettlement result_;
};

QueueSettlement QueueSettler::Settle(std::span<const SendListEntry> entries) {
  for (const SendListEntry& entry : entries) {
    if (entry.Flags.Has(SendFlag::kMaskMatch) && !entry.Flags.Has(SendFlag::kSent)) {
      incomplete_masks_.insert(entry.Reference);
    }
  }
  for (const SendListEntry& entry : entries) {
    if (!entry.IsIn(SendCategory::kQueueResults)) continue;
    result_.Failed = !SettleEntry(entry);
    if (result_.Failed) break;
  }
  return result_;
}

bool QueueSettler::SettleEntry(const SendListEntry& entry) {
  const SendListFlags flags = entry.Flags;
  if (flags.Has(SendFlag::kRequestList)) {
    // It stands before the markers of its requests.
    result_.RequestListSent = !g_session.OwnRequestsUnanswered;
    return true;
  }
  if (flags.Has(SendFlag::kRequestMarker)) return !result_.RequestListSent || Finish(entry);
  // A poll that was broken off in the middle of a file is repeated, to fetch the rest.
  if (flags.Has(SendFlag::kPollMarker)) return !g_transfer.ReceiveCleanEnd || Finish(entry);
  if (!flags.Has(SendFlag::kSent)) return SettleUnsentFile(entry);
  if (flags.Has(SendFlag::kSpoolFile)) return true;  // A spool entry stays for the files to come.
  if (flags.Has(SendFlag::kMaskMatch)) return incomplete_masks_.contains(entry.Reference) || Finish(entry);
  return Finish(entry) && files_.Dispose(entry.FileName, flags, {.QueuePosition = entry.Reference});
}

bool QueueSettler::SettleUnsentFile(const SendListEntry& entry) {
  result_.AllFilesSent = false;
  if (!entry.Flags.Has(SendFlag::kFileError)) return true;
  result_.EntriesLocked = true;
  return ChangeStatus(entry.Reference, Status::kLock, Status::kDel | Status::kOperatorDeleted);
}

bool QueueSettler::ChangeStatus(int32_t position, Flags<Status> set, Flags<Status> cleared) {
  FileQueue& queue = EnsureFileQueue();
  if (const std::optional<FileQueueEntry> record = queue.ReadAt(position)) {
    const Flags<Status> status = record->Status.Without(cleared) | set;
    if (status == record->Status || queue.SetStatus(position, status)) return true;
  }
  ReportQueueError();
  return false;
}

}  // namespace

QueueSettlement SettleQueueEntries(std::span<const SendListEntry> send_list_entries, const SettledFiles& files) {
  return QueueSettler(files).Settle(send_list_entries);
}

}  // namespace qx
