/*
 * Opens and closes the shared nodelist database for the mailer, and turns a failure to open it
 * into the end of the program. OpenNodelist splits the failures in two: some go to TaFatalError,
 * which writes a report file, and the others are explained on the console before Halt.
 */
#include "line/nodelist/nodelist.h"

#include <string_view>

#include "foundation/process/exit.h"
#include "line/nodelist/nodelist_database.h"
#include "platform/screen.h"

namespace qx {
namespace {

constexpr int kExitNoNodelist = kReportedExit + 1;

std::string_view CannotOpenText(NodelistFile file) {
  switch (file) {
    case NodelistFile::kUserIndex:
      return "Unable to open the userlist index.";
    case NodelistFile::kPrivateList:
      return "Can't open private nodelist.";
    case NodelistFile::kInternalDatabase:
      return "Unable to open the compiled nodelist.";
    case NodelistFile::kPhoneData:
      return "Can't open phone database.";
    case NodelistFile::kPhoneIndex:
      return "Can't open phone index.";
    case NodelistFile::kPointList:
      return "Can't open pointlist.";
    default:
      return "Unable to open the nodelist index.";
  }
}

}  // namespace

void OpenNodelist() {
  const std::optional<NodelistOpenFailure> failure = g_nodelist_database.Open(TaAccess::kRead);
  if (!failure) return;

  // TaFatalError reads LastKesError, and Open may have closed files since the failure, so the
  // saved code is put back first.
  LastKesError = failure->FileError;
  if (failure->Error == TaError::kIncompatibleFormat) TaFatalError(failure->Error, {}, 0);
  if (failure->Error != TaError::kFileError || failure->File == NodelistFile::kRawNodelist) {
    TaFatalError(failure->Error, failure->Path, 0);
  }

  ConsoleWriteLine();
  // A missing address index or a bad internal database gets only the line below, without the text
  // of the file error.
  if (!failure->IndexMissing() && failure->File != NodelistFile::kInternalDatabase) {
    ConsoleWriteLine(KesErrorText(failure->FileError) + '.');
  }
  ConsoleWriteLine(CannotOpenText(failure->File));
  ConsoleWriteLine(" Program aborted.");
  Halt(kExitNoNodelist);
}

void CloseNodelist() { g_nodelist_database.Close(); }

}  // namespace qx
