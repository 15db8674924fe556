#include "mail/send/request_list_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"

namespace qx {

bool RequestListFile::Open(Existing existing) {
  constexpr OpenMode kMode = kUpdateDenyWrite | KesOpenMode::kPrivate;  // Requests carry passwords.
  if (existing == Existing::kReplace) return Note(KesFileCreate(path_, kMode, file_));
  return Note((IsOpen() || KesFileOpenOrCreate(path_, kMode, file_)) && KesFileSeek(file_, 0, SeekOrigin::kEnd) >= 0);
}

bool RequestListFile::WriteLine(std::string_view line, std::string_view line_end) {
  if (line.empty()) return true;
  if (!IsOpen()) return Note(Fail(KesErrorCode::kInvalidHandle));
  return Note(KesFileWriteAll(file_, CutText(line, kMaxTextLength - line_end.size()) + std::string(line_end)));
}

bool RequestListFile::Close() { return Note(KesFileClose(file_)); }

void RequestListFile::Delete() {
  KesFileAbandon(file_);
  KesDeleteFile(path_);
}

std::string RequestListFile::ErrorLine() const { return "? " + FileErrorText(path_, error_); }

bool RequestListFile::Note(bool succeeded) {
  error_ = succeeded ? KesErrorCode::kNone : LastKesError;
  return succeeded;
}

}  // namespace qx
