#include "mail/send/settled_files.h"

#include "foundation/status/file_error.h"
#include "foundation/status/loop_state.h"
#include "mail/queue/file_queue.h"

namespace qx {

SettledFiles::SettledFiles(SentText sent_text) : sent_text_(sent_text) {
  if (!attach_list_.Open()) g_pending.RequestRescan();
}

bool SettledFiles::Dispose(const std::string& path, SendListFlags flags, FileOwner owner) const {
  if (!flags.Has(SendFlag::kKillWhenSettled | SendFlag::kTruncateWhenSettled)) return true;
  if (attach_list_.IsStillAttached(path, owner.MessageNumber)) return true;

  FileQueue& queue = EnsureFileQueue();
  if (!queue.IsOpen()) return true;  // Someone else had it when the session began.
  const bool still_queued = queue.FileStillQueued(path, owner.QueuePosition);
  if (queue.Failed()) {
    ReportQueueError();
    return false;
  }
  if (!still_queued) {
    const Disposal disposal = flags.Has(SendFlag::kKillWhenSettled) ? Disposal::kRemove : Disposal::kTruncate;
    DisposeSentFile(path, disposal, StatusMode::kActivity, sent_text_);
  }
  return true;
}

void ReportQueueError() {
  const KesErrorCode error = EnsureFileQueue().LastError();
  // A record that is not there at all reads as the end of the file.
  ShowFileError(FileQueuePath(), error != KesErrorCode::kNone ? error : KesErrorCode::kReadError);
}

}  // namespace qx
