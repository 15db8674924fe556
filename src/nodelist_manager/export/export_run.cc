/*
 * Carries what an export shares from start to end: the buffered output, the progress window, the
 * counts and the first error. The constructor draws the window, a format then mixes writes,
 * counting and the check whether to go on, and Finish comes last because it flushes the buffer and
 * closes the file. Esc and a stored error both stop the run through the same check.
 */
#include "nodelist_manager/export/export_run.h"

#include <utility>

#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/process/program.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 8192;
// The counts first appear after 5 tenths, half a second; later updates are kTenthsPerSecond apart.
constexpr int kFirstUpdateTenths = 5;

constexpr int kWidth = 41;
constexpr int kRows = 6;
constexpr int kNameRow = 2;
constexpr int kProcessedRow = 4;
constexpr int kExportedRow = 5;
constexpr int kLabelColumn = 10;
constexpr int kCountColumn = 21;
constexpr int kCountWidth = 6;

std::string ExportDateText(const DateTimeRec& date) {
  return ZeroPadded(date.Day, 2) + '-' + std::string(MonthName(date.Month)) + '-' + ZeroPadded(date.Year, 4);
}

std::string ExportHeader() {
  const ClockSnapshot now = SnapshotNow();
  return ";\r\n; Output produced by " + std::string(kProductId) + " Nodelist Manager " + std::string(kProgramVersion) +
         "\r\n;\r\n; " + ExportDateText(now) + ", " + TrimLeading(FormatClockTime(now.Hour, now.Min)) + "\r\n;\r\n\r\n";
}

}  // namespace

ExportRun::ExportRun(const ExportRequest& request, KesFile& file)
    : request_(request),
      file_(file),
      buffer_(file, kBufferSize),
      window_(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - 2, kWidth, kRows)),
      next_update_(SetDeadline(kFirstUpdateTenths)) {
  window_.SetTitle("Exporting");
  window_.SetFooter("Esc-Abort");
  window_.Show();
  window_.WriteCentred(kNameRow, AbbreviatePath(request.FileName, kWidth));
  window_.Write(kLabelColumn, kProcessedRow, "Processed:");
  window_.Write(kLabelColumn, kExportedRow, " Exported:");
  SetCursorShape(CursorShape::kHidden);
  PaintScreen();
}

void ExportRun::Write(std::string_view text) {
  // A database error does not stop writing, so a message can still follow it into the file.
  if (FileFailed()) return;
  // The exchange sets the flag and returns its old value, so the header is tried on the first call
  // and not again.
  const bool first = !std::exchange(header_written_, true);
  if ((first && !buffer_.Write(ExportHeader())) || !buffer_.Write(text)) FailOnFile();
}

// Between two deadlines this merely tests the flags, so it can be called for each entry.
bool ExportRun::GoOn() { return DeadlinePassed(next_update_) ? GoOnAfterUpdate() : !aborted_ && !error_; }

bool ExportRun::GoOnAfterUpdate() {
  next_update_ = SetDeadline(kTenthsPerSecond);
  window_.Write(kCountColumn, kProcessedRow, LongToStrWidth(processed_, kCountWidth));
  window_.Write(kCountColumn, kExportedRow, LongToStrWidth(exported_, kCountWidth));
  // Empties the whole key queue, so an Esc behind other keys is found too; the other keys are
  // dropped.
  while (KeyAvailable()) {
    if (GetKey() == Key::kEsc) aborted_ = true;
  }
  return !aborted_ && !error_;
}

void ExportRun::FailOnDatabase() {
  if (!error_) error_ = {.Code = NodelistDbCode::kInputOutput};
}

void ExportRun::FailOnFile() {
  // LastKesError is taken at the moment of failure and kept with the code; a later failure does
  // not replace it.
  if (!error_) error_ = {.Code = NodelistDbCode::kFileError, .FileError = LastKesError};
}

std::optional<NodelistDbError> ExportRun::Finish() {
  if (!FileFailed() && !buffer_.Flush()) FailOnFile();
  // Closes the file even after a failure. Esc alone sets no error, so an aborted run returns none.
  if (!KesFileClose(file_)) FailOnFile();
  return error_;
}

}  // namespace qx
