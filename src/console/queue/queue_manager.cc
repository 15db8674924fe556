/*
 * Keeps a list of short records over the static queue file and writes the operator's changes back
 * to that file. A load fills the records; from then on callers name an entry by its index in the
 * list, which a sort changes. Status changes and redirections both run through VerifyThenChange,
 * which compares the targets in the file with their listed status before it writes.
 * QueueStatusChange works out the new status, for the comparison as well as for the write.
 */
#include "console/queue/queue_manager.h"

#include <algorithm>
#include <tuple>

#include "foundation/files/paths.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

using enum FileQueueStatus;

constexpr int kAddressWidth = 23;
constexpr int kFileWidth = 34;

bool IsErasable(Flags<FileQueueStatus> status) { return status.Has(kFile) && !status.Has(kSpool | kTfs | kTfsNow); }

}  // namespace

QueueListRecord QueueListRecord::Of(const FileQueueEntry& entry) {
  return {.Status = entry.Status,
          .Position = entry.Position,
          .Address = entry.Address,
          .AddressText = CutText(entry.AddressText, kAddressWidth),
          .FileText = CutText(AbbreviatePath(entry.FileName, kFileWidth), kFileWidth)};
}

QueueStatusChange QueueStatusChange::Clearing() { return {.Cleared = kLock | kImm | kCrash | kHold}; }

// The entry is made to have expired, so that the pack settles it as it does any such.
QueueStatusChange QueueStatusChange::Deletion() {
  return {.Cleared = kLock | kAfter | kNoExpiry, .Added = kOperatorDeleted | kUntil, .Deletes = true};
}

Flags<FileQueueStatus> QueueStatusChange::AppliedTo(Flags<FileQueueStatus> status) const {
  // A spooled entry gets both deleted bits at once and no kUntil, while other entries get
  // kOperatorDeleted with kUntil.
  if (Deletes && status.Has(kSpool)) return status.Without(Cleared | kUntil) | kDeletedInQueue;
  Flags<FileQueueStatus> cleared = Cleared;
  // For example, kFile | kHold with kCrash added loses kHold and becomes kFile | kCrash.
  if (Added.Has(kImm | kCrash)) {
    cleared |= kHold;
  } else if (Added.Has(kHold)) {
    cleared |= kImm | kCrash;
  }
  // Clearing comes before adding, so a bit in both sets stays on; a caller can replace a whole
  // status that way. IsErasable tests the status as it came in, because kFile may itself be among
  // the cleared bits.
  return status.Without(cleared) | (IsErasable(status) ? Added : Added.Without(kKfs | kKfsNow));
}

StaticQueueManager::LoadResult StaticQueueManager::LoadQueueEntries() {
  if (queue_.Open(FileQueue::Access::kShared) != FileQueue::OpenResult::kOpen) return LoadResult::kNotOpened;
  if (queue_.Header().PackMarker != 0) return LoadResult::kPackInterrupted;
  while (const std::optional<FileQueueEntry> entry = queue_.ReadNext(kDeletedInQueue)) {
    // Tested after the read, so exactly kMaxEntries entries still count as kLoaded; it takes one
    // more to give kPartial.
    if (records_.size() == kMaxEntries) return LoadResult::kPartial;
    records_.push_back(QueueListRecord::Of(*entry));
  }
  // ReadNext gives none at the end and on an error alike, and Failed tells the two apart.
  return queue_.Failed() ? LoadResult::kFailed : LoadResult::kLoaded;
}

void StaticQueueManager::SortQueueList(QueueSortOrder order) {
  // Position breaks ties, so entries with equal addresses or file texts keep their order in the
  // file.
  std::ranges::sort(records_, [order](const QueueListRecord& a, const QueueListRecord& b) {
    if (order == QueueSortOrder::kDestination) return std::tie(a.Address, a.Position) < std::tie(b.Address, b.Position);
    if (order == QueueSortOrder::kFileName) return std::tie(a.FileText, a.Position) < std::tie(b.FileText, b.Position);
    return a.Position < b.Position;
  });
}

int StaticQueueManager::LockedCount() const {
  return static_cast<int>(
      std::ranges::count_if(records_, [](const QueueListRecord& record) { return record.Status.Has(kLock); }));
}

std::optional<FileQueueEntry> StaticQueueManager::RefreshEntry(int index) {
  std::optional<FileQueueEntry> entry = ReadEntry(index);
  // Only the status follows. A later change is then checked against this newer status instead of
  // the one first listed.
  if (entry) At(index).Status = entry->Status;
  return entry;
}

template <typename Verify, typename Change>
StaticQueueManager::ChangeResult StaticQueueManager::VerifyThenChange(std::span<const int> targets, Verify as_expected,
                                                                      Change change) {
  const auto stopped = [&] { return queue_.Failed() ? ChangeResult::kFailed : ChangeResult::kRefused; };
  // The first pass writes nothing, so a mismatch in the last target still leaves the earlier ones
  // untouched.
  for (const int index : targets) {
    const std::optional<FileQueueEntry> entry = ReadEntry(index);
    if (!entry || !as_expected(entry->Status, At(index).Status)) return stopped();
  }
  for (const int index : targets) {
    std::optional<FileQueueEntry> entry = ReadEntry(index);
    if (!entry) return stopped();
    if (entry->Status.Has(kDeletedInQueue)) continue;
    // Set before the write, so that a change that fails halfway still counts as a modification.
    modified_ = true;
    if (!change(*entry)) return ChangeResult::kFailed;
    At(index) = QueueListRecord::Of(*entry);
  }
  return ChangeResult::kDone;
}

StaticQueueManager::ChangeResult StaticQueueManager::ApplyQueueStatusChange(std::span<const int> targets,
                                                                            const QueueStatusChange& change) {
  // An entry that already has the wanted status passes too: with kFile listed and kCrash to be
  // added, both kFile and kFile | kCrash are accepted.
  return VerifyThenChange(
      targets, [&](auto found, auto listed) { return found == listed || found == change.AppliedTo(listed); },
      [&](FileQueueEntry& entry) {
        entry.Status = change.AppliedTo(entry.Status);
        return change.Deletes ? queue_.SetStatusTime(entry.Position, entry.Status, 0)
                              : queue_.SetStatus(entry.Position, entry.Status);
      });
}

StaticQueueManager::ChangeResult StaticQueueManager::ChangeQueueDestination(std::span<const int> targets,
                                                                            const NetAddress& address,
                                                                            FileQueueLock& lock) {
  return VerifyThenChange(targets, std::equal_to(), [&](FileQueueEntry& entry) {
    lock.Refresh();
    // Taken before Append gets the entry, so that the deletion mark goes to the old place.
    const int32_t old_position = entry.Position;
    entry.Address = address;
    // In this order a failure leaves the entry twice, never not at all.
    return queue_.Append(entry) &&
           queue_.SetStatusTime(old_position, entry.Status.Without(kLock | kUntil | kAfter) | kDel, 0);
  });
}

}  // namespace qx
