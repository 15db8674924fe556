// How the tasks and the console take turns at the static queue.
#pragma once

#include <string>

#include "foundation/status/status_line.h"
#include "foundation/time/deadline.h"
#include "mail/queue/file_queue.h"

namespace qx {

enum class QueueWaitOption : uint32_t {
  kLongWait = 0x1,     // ten minutes instead of five seconds
  kCancellable = 0x2,  // by Alt-Q
  kExclusive = 0x4,
};
QX_FLAGS(QueueWaitOption);

enum class QueueWaitResult { kOpen, kCancelled, kFailed };

// Opens the queue, waiting while another program has it to itself. A failure is shown in `mode`.
QueueWaitResult OpenFileQueueWaiting(FileQueue& queue, Flags<QueueWaitOption> options, StatusMode mode);

// Whether a file could not be created because another program was there first.
bool IsHeldByAnother(KesErrorCode error);

// The lock file FILQUEUE.LCK, held while entries are added or rewritten. Its time shows that the holder is alive.
class FileQueueLock {
 public:
  FileQueueLock() = default;
  FileQueueLock(const FileQueueLock&) = delete;
  FileQueueLock& operator=(const FileQueueLock&) = delete;
  ~FileQueueLock() { Release(); }

  static std::string Path();

  // Waits up to 90 seconds in a window of its own, and takes over a lock that was not renewed for 60. The operator may
  // give up with Esc or Alt-Q; any other failure has been shown.
  [[nodiscard]] bool Acquire();

  // One silent attempt; the reason of a failure is in LastKesError.
  bool TryAcquire();

  // Renews a held lock when that is due. Call it often during long work.
  void Refresh();

  // Deletes the file, but only when this object created it.
  void Release();

 private:
  bool held_ = false;
  Deadline next_refresh_;
};

}  // namespace qx
