/*
 * Wraps a shared file so that a failed step shows a message in the status line and comes back as
 * false, or as an empty size. Report returns false for this purpose, which lets each method end in
 * "step || Report(...)". Reading, writing and cutting first seek to the given offset.
 */
#include "mail/history/history_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"

namespace qx {

bool HistoryFile::Open(OpenMode mode) {
  return OpenSharedFile(name_, mode, kHistoryWaitTenths, file_) || Report("Unable to open");
}

bool HistoryFile::OpenOrCreate(OpenMode mode) {
  if (KesFileExists(name_)) return Open(mode);
  // Creating fails if the file has appeared since the check above; it is then opened like an
  // existing one.
  if (KesFileCreateNew(name_, mode, file_)) return true;
  // Another task may have been quicker.
  return LastKesError == KesErrorCode::kFileExists ? Open(mode) : Report("Unable to create");
}

std::optional<int64_t> HistoryFile::Size() {
  const int64_t size = KesFileSize(file_);
  // After an error Report makes the condition false, so the negative size is not passed on.
  return size >= 0 || Report("Seek error in") ? std::optional(size) : std::nullopt;
}

bool HistoryFile::ReadAt(int64_t offset, MutableByteSpan bytes) {
  return Seek(offset) && (KesFileReadExact(file_, bytes) || Report("Unable to read"));
}

bool HistoryFile::WriteAt(int64_t offset, ByteSpan bytes) {
  return Seek(offset) && (KesFileWriteAll(file_, bytes) || Report("Unable to write"));
}

// The file is cut at its current position, so the seek must succeed first.
bool HistoryFile::CutAt(int64_t offset) {
  return Seek(offset) && (KesFileTruncate(file_) || Report("Unable to write"));
}

bool HistoryFile::Flush() { return KesFileFlush(file_) || Report("Unable to write"); }

bool HistoryFile::Close() { return KesFileClose(file_) || Report("Unable to write"); }

void HistoryFile::Delete() {
  // The handle is given up before the file is deleted; neither result is reported.
  KesFileAbandon(file_);
  KesDeleteFile(name_);
}

bool HistoryFile::Report(std::string_view what_failed) const {
  ShowStatus(StatusMode::kActivity, "? " + std::string(what_failed) + " " + FileErrorText(name_));
  return false;
}

bool HistoryFile::Seek(int64_t offset) { return KesFileSeek(file_, offset) >= 0 || Report("Seek error in"); }

// Counts calendar days, not spans of 24 hours: at 00:01, a date of 23:59 the evening before is 1
// day ago. A date in the future gives a negative number.
int DaysAgo(const DateTimeRec& date) {
  const DateTimeRec today = SnapshotNow();
  return DayNumberOf(today.Year, today.Month, today.Day) - DayNumberOf(date.Year, date.Month, date.Day);
}

}  // namespace qx
