/*
 * Ends the program after a fatal error of the table files, leaving a report in TABLEACC.ERR.
 * TaFatalError first gathers the error number, its text and the time, then appends the report to
 * the file and halts. Trouble with the report file does not stop it from halting.
 */
#include "line/nodelist/table_error.h"

#include <tuple>

#include "foundation/files/kes_file.h"
#include "foundation/process/exit.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr int kExitTableAccess = 137;
constexpr size_t kMaxReason = 80;

// The cases cover errors found in the format or sizes of a file. Any other, kFileError among them,
// is described by LastKesError.
std::string TaErrorText(TaError error) {
  switch (error) {
    case TaError::kRecordTooLarge:
      return "Record size is greater than MaxDataRecSize";
    case TaError::kRecordTooSmall:
      return "Record size is too small";
    case TaError::kKeyTooLong:
      return "Key length is greater than MaxKeyLen";
    case TaError::kRecordSizeDiffers:
      return "Data File created with different record size";
    case TaError::kPageSizeDiffers:
      return "Index File created with different key or page size";
    case TaError::kIncompatibleFormat:
      return "Incompatible database format. Recompile nodelist with the correct compiler.";
    default:
      return KesErrorText(LastKesError);
  }
}

}  // namespace

void TaFatalError(TaError error, std::string_view file_name, int32_t record) {
  // Number and text are taken before the report file is opened, since the file calls below can
  // change LastKesError. A file error is reported by its LastKesError code, others by their
  // TaError value.
  const auto number = error == TaError::kFileError ? static_cast<int32_t>(LastKesError) : static_cast<int32_t>(error);
  const std::string text = TaErrorText(error);
  const DateTimeRec now = SnapshotNow();

  // The limit of 80 includes the leading ": ", which leaves 78 characters for the reason itself.
  std::string report = "\r\nTable Access Fatal Error generated at    " + FormatDateText(now) + " @ " +
                       FormatTimeHms(now.Hour, now.Min, now.Sec) + "\r\nError " + std::to_string(number) +
                       (text.empty() ? "" : CutText(": " + text, kMaxReason)) + "\r\n\r\n";
  // Callers that have no file to name pass an empty one, as OpenNodelist does for an incompatible
  // format; the record number is then left out too.
  if (!file_name.empty()) {
    report += "File: " + std::string(file_name) + "\r\nRecord: " + std::to_string(record) + "\r\n";
  }

  KesFile file;
  // Writing starts at the end of the file, so earlier reports are kept. If a step fails, the
  // remaining ones are skipped.
  if (KesFileOpenOrCreate(SystemFile("TABLEACC.ERR"), kUpdateDenyWrite, file) &&
      KesFileSeek(file, 0, SeekOrigin::kEnd) >= 0 && KesFileWriteAll(file, report)) {
    // As with the write: the program ends either way, and this report was the one place to tell why.
    std::ignore = KesFileClose(file);
  }
  Halt(kExitTableAccess);
}

}  // namespace qx
