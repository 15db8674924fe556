#include "terminal/store/record_file.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "startup/config/directories.h"

namespace qx {

RecordFile::RecordFile(std::string_view name, size_t record_size)
    : path_(SystemFile(name)), record_size_(static_cast<int64_t>(record_size)) {}

bool RecordFile::Open() {
  count_ = static_cast<int>(KesGetFileSize(path_).value_or(0) / record_size_);
  return count_ == 0 || Check(KesFileOpen(path_, kUpdateDenyWrite, file_));
}

std::optional<Bytes> RecordFile::Read(int index) {
  Bytes record(static_cast<size_t>(record_size_));
  if (!Check(KesFileReadAt(file_, index * record_size_, record))) return std::nullopt;
  return record;
}

void RecordFile::Write(int index, ByteSpan record) { Check(KesFileWriteAt(file_, index * record_size_, record)); }

void RecordFile::Append(ByteSpan record) {
  if (!file_.IsOpen() && !Check(KesFileOpenOrCreate(path_, kUpdateDenyWrite | KesOpenMode::kPrivate, file_))) return;
  // Another task may have made the file in the meantime.
  const int64_t size = KesFileSize(file_);
  if (!Check(size >= 0)) return;
  count_ = static_cast<int>(size / record_size_);
  if (Check(KesFileWriteAt(file_, count_ * record_size_, record))) ++count_;
}

bool RecordFile::Remove() {
  KesFileAbandon(file_);
  if (Check(KesDeleteFile(path_))) return true;
  Open();
  return false;
}

bool RecordFile::Check(bool succeeded) const {
  if (!succeeded) ShowMessageBox(path_, LastKesError, MessageKind::kError);
  return succeeded;
}

}  // namespace qx
