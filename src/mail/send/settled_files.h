#pragma once

#include <cstdint>
#include <string>

#include "mail/send/send_list.h"
#include "mail/send/sent_files.h"
#include "mail/store/file_info_list.h"

namespace qx {

// Who sent a file, and so does not count as still needing it.
struct FileOwner {
  uint32_t MessageNumber = 0;
  int32_t QueuePosition = 0;
};

// Removes (KFS) or truncates (TFS) the files of settled messages and queue entries, unless another message or queue
// entry still needs them. When that cannot be known, the file stays.
class SettledFiles {
 public:
  // Without the file-attach list no file is touched, and a rescan is requested to write a new one.
  explicit SettledFiles(SentText sent_text);

  // Does what `flags` ask for, if anything. False, after a report, when the static queue failed.
  [[nodiscard]] bool Dispose(const std::string& path, SendListFlags flags, FileOwner owner) const;

 private:
  FileInfoListReader attach_list_;
  SentText sent_text_;
};

// Shows the last error of the static queue.
void ReportQueueError();

}  // namespace qx
