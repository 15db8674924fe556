/*
 * Creates the file of one fax, leaves room for its header and writes that header last, when the
 * data is complete. From creation until Finish succeeds, unfinished_ makes the destructor delete
 * the file.
 */
#include "session/fax/fax_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "session/fax/fax_format.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr int kFaxesPerDay = 999;

}  // namespace

FaxFile::~FaxFile() {
  if (!unfinished_) return;
  KesFileAbandon(file_);
  KesDeleteFile(path_);
}

bool FaxFile::CreateFaxFile() {
  const DateTimeRec today = SnapshotNow();
  const std::string stem = g_directories.Fax + ZeroPadded(today.Day, 2) + UpperCaseStr(MonthName(today.Month));
  for (int number = 1; number <= kFaxesPerDay; ++number) {
    path_ = stem + ZeroPadded(number, 3) + ".FAX";
    unfinished_ = KesFileCreateNew(path_, kUpdateDenyWrite, file_);
    // If the seek fails, unfinished_ stays set and the destructor removes the new file.
    if (unfinished_) return KesFileSeek(file_, kFaxFileHeaderSize) >= 0;
    // Only a name already in use leads to the next number; other errors would recur, so they end
    // the search.
    if (LastKesError != KesErrorCode::kFileExists) break;
  }
  return false;
}

bool FaxFile::Finish(ByteSpan header) {
  // Buffered data goes out before the header, and any failing step leaves the file marked for
  // deletion.
  unfinished_ = !(Flush() && KesFileWriteAt(file_, 0, header) && KesFileFlush(file_) && KesFileClose(file_));
  return !unfinished_;
}

}  // namespace qx
