#include "mail/queue/queue_access.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "toolkit/window.h"

namespace qx {
namespace {

constexpr int kShortOpenWait = 5 * kTenthsPerSecond;
constexpr int kLongOpenWait = 600 * kTenthsPerSecond;
constexpr int kFirstOpenPause = kTenthsPerSecond;
constexpr int kLaterOpenPause = 2 * kTenthsPerSecond;

constexpr int kLockRefreshInterval = 10 * kTenthsPerSecond;
constexpr int kLockRetryPause = 5 * kTenthsPerSecond;
constexpr int kLockStaleAfter = 60 * kTenthsPerSecond;
constexpr int kLockWaitLimit = 90 * kTenthsPerSecond;
constexpr int kLockWindowWidth = 61;
constexpr int kLockWindowHeight = 5;

// False when `cancelled` said so before the time was over.
template <typename Predicate>
bool Pause(int tenths, Predicate cancelled) {
  for (const Deadline end = SetDeadline(tenths); !DeadlinePassed(end); GiveTimeSlice()) {
    if (cancelled()) return false;
  }
  return true;
}

void ShowWaiting(StatusMode mode) {
  if (mode == StatusMode::kActivity) mode = StatusMode::kActivityOnly;
  if (mode == StatusMode::kActivityOnly || mode == StatusMode::kSession) {
    ShowStatus(mode, "  File queue in use, waiting for access");
  }
}

// Alt-Q stays in the buffer for the caller.
bool LockWaitAborted() {
  const Key key = PollKey();
  if (key != Key::kNone && key != Key::kAltQ) GetKey();
  return key == Key::kEsc || key == Key::kAltQ;
}

bool WaitForLock(FileQueueLock& lock) {
  Window window(Rect::OfSize(CentreColumn() - kLockWindowWidth / 2, CentreRow() - kLockWindowHeight / 2,
                             kLockWindowWidth, kLockWindowHeight));
  window.SetTitle("Static queue");
  window.SetFooter("Esc-Abort");
  window.Show();
  window.WriteCentred(2, "Static queue in use by another application!");
  window.WriteCentred(4, "Waiting five seconds between attempts for 90 seconds");

  const Deadline limit = SetDeadline(kLockWaitLimit);
  Deadline stale = SetDeadline(kLockStaleAfter);
  std::optional<UnixTime> seen_time = KesGetFileTime(FileQueueLock::Path());
  while (!DeadlinePassed(limit) && Pause(kLockRetryPause, LockWaitAborted)) {
    if (const std::optional<UnixTime> time = KesGetFileTime(FileQueueLock::Path()); time != seen_time) {
      seen_time = time;
      stale = SetDeadline(kLockStaleAfter);
    }
    if (DeadlinePassed(stale)) KesDeleteFile(FileQueueLock::Path());
    if (lock.TryAcquire()) return true;
    if (!IsHeldByAnother(LastKesError)) {
      ShowMessageBox(FileQueueLock::Path(), LastKesError, MessageKind::kError);
      break;
    }
  }
  return false;
}

}  // namespace

QueueWaitResult OpenFileQueueWaiting(FileQueue& queue, Flags<QueueWaitOption> options, StatusMode mode) {
  const auto access =
      options.Has(QueueWaitOption::kExclusive) ? FileQueue::Access::kExclusive : FileQueue::Access::kShared;
  const auto cancelled = [options] { return options.Has(QueueWaitOption::kCancellable) && QuitKeyWaiting(); };
  const Deadline limit = SetDeadline(options.Has(QueueWaitOption::kLongWait) ? kLongOpenWait : kShortOpenWait);

  for (int attempt = 0; !DeadlinePassed(limit); ++attempt) {
    switch (queue.Open(access)) {
      case FileQueue::OpenResult::kOpen:
        return QueueWaitResult::kOpen;
      case FileQueue::OpenResult::kInvalidHeader:
        ShowStatus(mode, "! " + HostPath(FileQueuePath()) + ": Invalid file queue header");
        return QueueWaitResult::kFailed;
      case FileQueue::OpenResult::kFailed:
        ShowStatus(mode, "! " + FileErrorText(FileQueuePath(), queue.LastError()));
        return QueueWaitResult::kFailed;
      case FileQueue::OpenResult::kInUse:
        break;
    }
    if (attempt == 1) ShowWaiting(mode);
    if (!Pause(attempt == 0 ? kFirstOpenPause : kLaterOpenPause, cancelled)) return QueueWaitResult::kCancelled;
  }
  ShowStatus(mode, "? " + HostPath(FileQueuePath()) + ": Fatal timeout waiting for access");
  return QueueWaitResult::kFailed;
}

bool IsHeldByAnother(KesErrorCode error) {
  return error == KesErrorCode::kFileExists || error == KesErrorCode::kAccessDenied ||
         error == KesErrorCode::kSharingViolation;
}

std::string FileQueueLock::Path() { return g_directories.Semaphore + "FILQUEUE.LCK"; }

bool FileQueueLock::Acquire() {
  if (TryAcquire()) return true;
  if (IsHeldByAnother(LastKesError)) return WaitForLock(*this);
  ShowMessageBox(Path(), LastKesError, MessageKind::kError);
  return false;
}

bool FileQueueLock::TryAcquire() {
  KesFile file;
  held_ = held_ || KesFileCreateNew(Path(), kUpdateDenyAll, file);
  next_refresh_ = SetDeadline(kLockRefreshInterval);
  return held_;
}

void FileQueueLock::Refresh() {
  if (!held_ || !DeadlinePassed(next_refresh_)) return;
  KesTouchFile(Path());
  next_refresh_ = SetDeadline(kLockRefreshInterval);
}

void FileQueueLock::Release() {
  if (held_) KesDeleteFile(Path());
  held_ = false;
}

}  // namespace qx
