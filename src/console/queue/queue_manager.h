// The static queue as the operator edits it. Nothing here touches the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mail/queue/file_queue.h"
#include "mail/queue/queue_access.h"

namespace qx {

inline constexpr Flags<FileQueueStatus> kDeletedInQueue = FileQueueStatus::kDel | FileQueueStatus::kOperatorDeleted;

// What the list keeps of an entry.
struct QueueListRecord {
  static QueueListRecord Of(const FileQueueEntry& entry);

  Flags<FileQueueStatus> Status;  // as last read or written here
  int32_t Position = 0;
  NetAddress Address;
  std::string AddressText;
  std::string FileText;  // shortened to its column
};

enum class QueueSortOrder : uint8_t { kPhysical, kDestination, kFileName };

struct QueueStatusChange {
  static QueueStatusChange Clearing();
  static QueueStatusChange Deletion();

  // The erase bits are given to plain files only, and a priority and hold displace each other.
  Flags<FileQueueStatus> AppliedTo(Flags<FileQueueStatus> status) const;

  Flags<FileQueueStatus> Cleared;
  Flags<FileQueueStatus> Added;
  bool Deletes = false;
};

// Every change is written at once. Other tasks may change the file meanwhile, so a change first checks all its targets
// (indexes of records) against the file, and is refused as a whole when one differs. Deleted entries are passed over.
class StaticQueueManager {
 public:
  static constexpr size_t kMaxEntries = 61440;

  enum class LoadResult : uint8_t { kLoaded, kPartial, kNotOpened, kPackInterrupted, kFailed };
  enum class ChangeResult : uint8_t { kDone, kRefused, kFailed };

  // Reads the entries that are not deleted. The file stays open.
  LoadResult LoadQueueEntries();
  void SortQueueList(QueueSortOrder order);

  const std::vector<QueueListRecord>& Records() const { return records_; }
  int LockedCount() const;

  // As it is in the file now; none at the end of the file, or when Queue has failed.
  std::optional<FileQueueEntry> ReadEntry(int index) { return queue_.ReadAt(At(index).Position); }
  // The same, and the record follows.
  std::optional<FileQueueEntry> RefreshEntry(int index);

  ChangeResult ApplyQueueStatusChange(std::span<const int> targets, const QueueStatusChange& change);
  // The lock must be held.
  ChangeResult ChangeQueueDestination(std::span<const int> targets, const NetAddress& address, FileQueueLock& lock);

  bool Modified() const { return modified_; }
  const FileQueue& Queue() const { return queue_; }

 private:
  QueueListRecord& At(int index) { return records_[static_cast<size_t>(index)]; }

  template <typename Verify, typename Change>
  ChangeResult VerifyThenChange(std::span<const int> targets, Verify as_expected, Change change);

  FileQueue queue_;
  std::vector<QueueListRecord> records_;
  bool modified_ = false;
};

}  // namespace qx
