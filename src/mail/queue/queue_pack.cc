#include "mail/queue/queue_pack.h"

#include <algorithm>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/files/write_buffer.h"
#include "foundation/log/log.h"
#include "foundation/status/file_error.h"
#include "foundation/text/strings.h"
#include "mail/queue/queue_access.h"
#include "mail/send/post_session_update.h"
#include "mail/send/send_list.h"
#include "mail/send/sent_files.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

using Status = FileQueueStatus;

constexpr size_t kCopySize = 48 * 1024;

std::string PackSemaphorePath() { return TaskSemaphore(kQueuePackSemaphore); }
std::string WorkCopyPath() { return SystemFile("FILQPACK.TMP"); }

bool SessionOrOtherPackRuns() {
  const std::string own_name = FileNamePart(PackSemaphorePath());
  return KesFileMatchExists(SharedSemaphore(kInSessionSemaphore) + ".*") ||
         std::ranges::any_of(FindFiles(SharedSemaphore(kQueuePackSemaphore) + ".*", kFindPlainFiles),
                             [&](const KesFindResult& file) { return !EqualsIgnoreCase(file.Name, own_name); });
}

// Looks again once ours exists, so of two tasks that start together at least one sees the other.
bool CreatePackSemaphore() {
  if (SessionOrOtherPackRuns() || !KesTouchFile(PackSemaphorePath())) return false;
  if (!SessionOrOtherPackRuns()) return true;
  KesDeleteFile(PackSemaphorePath());
  return false;
}

bool HasExpired(const FileQueueEntry& entry, UnixTime now) {
  return entry.Status.Has(Status::kUntil) && !entry.Status.Has(Status::kNoExpiry | Status::kLock) &&
         entry.ModifierTime <= now;
}

void DisposeMatchingFiles(const FileQueueEntry& entry) {
  const std::vector<KesFindResult> files = FindFiles(entry.FileName, kFindPlainFiles);
  if (files.empty()) {
    ShowFileError(entry.FileName,
                  LastKesError == KesErrorCode::kNoMoreFiles ? KesErrorCode::kFileNotFound : LastKesError);
  }
  const Disposal disposal = entry.Status.Has(Status::kTfsNow) ? Disposal::kTruncate : Disposal::kRemove;
  for (const KesFindResult& file : files) {
    DisposeSentFile(DirectoryPart(entry.FileName) + file.Name, disposal, StatusMode::kActivity, SentText::kNo);
  }
}

}  // namespace

// The queue is rewritten in place, by way of a work copy. At every moment one of two files is complete on disk: the
// queue while its PackMarker is 0, else the work copy.
class FileQueuePacker {
 public:
  explicit FileQueuePacker(FileQueue& queue) : queue_(queue) {}

  // False when the queue is left waiting for recovery.
  bool Run() {
    // The exclusive open is what keeps others out; the lock only tells them why.
    lock_.TryAcquire();
    header_ = queue_.Header();
    header_.PackedDate = queue_.Now() - queue_.Now() % kSecondsPerDay;
    if (header_.Created == 0) header_.Created = queue_.Now();

    if (!PrepareWorkCopy()) return true;
    if (!CopyBack()) return false;
    KesFileAbandon(work_copy_);
    KesDeleteFile(WorkCopyPath());
    if (g_send_list->Count() > 0 && queue_.ReadHeader() == FileQueue::OpenResult::kOpen) SettleExpiredQueueEntries();
    return true;
  }

 private:
  bool PrepareWorkCopy() {
    if (header_.PackMarker != 0) {
      const bool opened = KesFileOpen(WorkCopyPath(), kUpdateDenyAll, work_copy_);
      if (!opened && LastKesError != KesErrorCode::kFileNotFound) return ShowFileError(WorkCopyPath());
      if (opened) {
        ShowStatus(StatusMode::kActivityOnly, "  Recovering from previously failed pack attempt");
        return true;
      }
      // What is left in the queue is all there is. A new work copy must not pass for a finished one.
      if (!WriteMarker(0)) return false;
    }
    if (Rebuild()) return true;
    KesFileAbandon(work_copy_);
    KesDeleteFile(WorkCopyPath());
    return false;
  }

  bool Rebuild() {
    header_.PackMarker = FileQueueHeader::kPackUnderWay;
    if (!KesFileCreate(WorkCopyPath(), kUpdateDenyAll | KesOpenMode::kPrivate, work_copy_) ||
        !output_.Write(header_.Encode())) {
      return ShowFileError(WorkCopyPath());
    }
    while (std::optional<FileQueueEntry> entry = queue_.ReadNext(Status::kDel)) {
      if (!Take(*entry)) return false;
      lock_.Refresh();
      RefreshAliveSemaphore();
    }
    if (queue_.Failed()) return ShowFileError(FileQueuePath(), queue_.LastError());
    return (output_.Flush() && KesFileFlush(work_copy_)) || ShowFileError(WorkCopyPath());
  }

  bool Take(FileQueueEntry& entry) {
    if (entry.Status.Has(Status::kLock)) entry.Status.Clear(Status::kOperatorDeleted);
    if (!HasExpired(entry, queue_.Now())) return Keep(entry);

    const std::string file = entry.FileName.empty() ? "" : "(" + HostPath(entry.FileName) + ") ";
    ShowStatus(StatusMode::kActivity, "  Removed expired entry " + file + "to " + entry.AddressText);
    if (!entry.Status.Has(Status::kFile)) return true;
    if (entry.Status.Has(Status::kKfs | Status::kTfs)) return KeepForSettling(entry);
    if (entry.Status.Has(Status::kKfsNow | Status::kTfsNow)) DisposeMatchingFiles(entry);
    return true;
  }

  // Whether its file may go depends on the other entries and on the messages, so it is settled as if it were sent.
  bool KeepForSettling(FileQueueEntry& entry) {
    SendListFlags flags = SendFlag::kSent | SendFlag::kFromQueue;
    flags.Set(entry.Status.Has(Status::kKfs) ? SendFlag::kKillWhenSettled : SendFlag::kTruncateWhenSettled);
    flags.Set(SendFlag::kMaskMatch, HasWildcards(entry.FileName));
    if (!g_send_list->SendListAdd(
            {.FileName = entry.FileName, .SendAsName = entry.SecondText, .Flags = flags, .Reference = output_size_})) {
      ShowStatus(StatusMode::kActivity, g_send_list->ErrorLine());
      return false;
    }
    entry.Status.Set(Status::kDel);
    return Keep(entry);
  }

  // Copies the record itself, which may hold more than this program knows of.
  bool Keep(const FileQueueEntry& entry) {
    const std::optional<ByteSpan> stored = queue_.RecordAt(entry.Position, 0);
    if (!stored) return ShowFileError(FileQueuePath(), queue_.LastError());
    ByteWriter record;
    record.Raw(*stored);
    record.At(FileQueueEntry::kStatusOffset).U32(entry.Status.bits());
    output_size_ += static_cast<int32_t>(stored->size());
    return output_.Write(record.View()) || ShowFileError(WorkCopyPath());
  }

  bool CopyBack() {
    // Nothing is cut before the marker is on disk: without it the next pack would empty the work copy.
    if (!WriteMarker(FileQueueHeader::kPackUnderWay)) return false;
    if (CopyRecords()) return WriteMarker(0);
    // Part of the entries would be sent now, and again after the recovery.
    if (queue_.CutAt(FileQueue::kFirstRecord)) std::ignore = KesFileFlush(queue_.file_);
    return false;
  }

  bool CopyRecords() {
    if (!queue_.CutAt(FileQueue::kFirstRecord)) return ShowFileError(FileQueuePath());
    if (KesFileSeek(work_copy_, FileQueue::kFirstRecord) < 0) return ShowFileError(WorkCopyPath());
    Bytes piece(kCopySize);
    while (const int64_t count = KesFileRead(work_copy_, piece)) {
      if (count < 0) return ShowFileError(WorkCopyPath());
      if (!KesFileWriteAll(queue_.file_, ByteSpan(piece).first(count))) return ShowFileError(FileQueuePath());
    }
    return KesFileFlush(queue_.file_) || ShowFileError(FileQueuePath());
  }

  bool WriteMarker(int32_t marker) {
    header_.PackMarker = marker;
    return (KesFileWriteAt(queue_.file_, 0, header_.Encode()) && KesFileFlush(queue_.file_)) ||
           ShowFileError(FileQueuePath());
  }

  FileQueue& queue_;
  FileQueueLock lock_;
  FileQueueHeader header_;
  KesFile work_copy_;
  WriteBuffer output_{work_copy_, kCopySize};
  int32_t output_size_ = FileQueue::kFirstRecord;
};

bool PackRequestedBySemaphore() { return KesFileExists(PackSemaphorePath()); }

void PackFileQueue() {
  if (!CreatePackSemaphore()) return;
  DisposeFileQueue();
  FileQueue& queue = EnsureFileQueue();
  if (OpenFileQueueWaiting(queue, QueueWaitOption::kExclusive, StatusMode::kActivity) != QueueWaitResult::kOpen) {
    DisposeFileQueue();
    KesDeleteFile(PackSemaphorePath());
    return;
  }

  ShowStatus(StatusMode::kActivityOnly, "  Packing static queue");
  BufferLogWrites();
  DisposeSendList();
  bool usable = true;
  if (EnsureSendList()) {
    usable = FileQueuePacker(queue).Run();
  } else {
    ShowStatus(StatusMode::kActivity, "? Unable to pack static queue: " + KesErrorText(LastKesError));
  }
  DisposeFileQueue();
  DisposeSendList();
  KesDeleteFile(PackSemaphorePath());
  FlushLog();
  TouchRescanSemaphores({.SkipNetmailDir = true, .KeepTimes = true});
  // A queue left waiting for recovery may stand cut, its entries only in the work copy: a station that went on would
  // call and answer as if nothing were queued, and add entries that the recovery then overwrites.
  if (!usable) ExitWithReason(ExitReason::kExternalError);
}

}  // namespace qx
