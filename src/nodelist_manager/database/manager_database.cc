/*
 * Opens and closes the nodelist database for the manager and turns low-level failures into codes,
 * texts and a dialog. An open failure is first reduced to one code, kept together with the file
 * error and path; the text is looked up only when somebody wants to show it. Opening and closing
 * work on the global database object, so the access mode chosen at opening decides what closing
 * has to write.
 */
#include "nodelist_manager/database/manager_database.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/dialogs/choice_dialog.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_database.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

using Code = NodelistDbCode;

// Searched from the top by code. `kFileError` has no entry because its text comes from the file
// error itself.
constexpr auto kTexts = std::to_array<std::pair<Code, std::string_view>>({
    {Code::kNone, "No error?!"},
    {Code::kIndexMissing, "Nodelist index (NODELIST.QXX) is missing"},
    {Code::kCannotOpenIndex, "Unable to open nodelist index (NODELIST.QXX)"},
    {Code::kCannotOpenUserIndex, "Unable to open userlist index (USERLIST.QXX)"},
    {Code::kCannotOpenRawNodelist, "Unable to open raw nodelist"},
    {Code::kCannotOpenPrivateList, "Unable to open QXNET.PVT"},
    {Code::kCannotOpenInternalDatabase, "Unable to open private nodelist database (QXNODE.QXA)"},
    {Code::kCannotOpenPhoneData, "Unable to open phone number database (PHONE.QXA)"},
    {Code::kCannotOpenPhoneIndex, "Unable to open phone number index (PHONE.QXX)"},
    {Code::kCannotOpenPointList, "Unable to open point list (QXPOINT.PVT)"},
    {Code::kCannotCreatePhoneData, "Unable to create phone number database (PHONE.QXA)"},
    {Code::kCannotCreatePhoneIndex, "Unable to create phone number index (PHONE.QXX)"},
    {Code::kInvalidRevision, "Invalid revision in nodelist database"},
    {Code::kRecordTooLarge, "Record size is greater than MaxDataRecSize"},
    {Code::kRecordTooSmall, "Record size is too small"},
    {Code::kKeyTooLong, "Key length is greater than MaxKeyLen"},
    {Code::kRecordSizeDiffers, "Data file create with different record size"},
    {Code::kPageSizeDiffers, "Index file created with different size keys"},
    {Code::kInputOutput, "Nodelist database I/O error"},
});

// Used only for files that are missing. A missing address index has a code of its own, while the
// others share the code for a file that cannot be opened.
Code CodeOfMissingFile(NodelistFile file) {
  switch (file) {
    case NodelistFile::kAddressIndex:
      return Code::kIndexMissing;
    case NodelistFile::kUserIndex:
      return Code::kCannotOpenUserIndex;
    case NodelistFile::kRawNodelist:
      return Code::kCannotOpenRawNodelist;
    case NodelistFile::kPrivateList:
      return Code::kCannotOpenPrivateList;
    case NodelistFile::kInternalDatabase:
      return Code::kCannotOpenInternalDatabase;
    case NodelistFile::kPhoneData:
      return Code::kCannotOpenPhoneData;
    case NodelistFile::kPhoneIndex:
      return Code::kCannotOpenPhoneIndex;
    case NodelistFile::kPointList:
      return Code::kCannotOpenPointList;
  }
  // Reached only by a value outside the enumeration.
  return Code::kInputOutput;
}

// Format errors say what is wrong with the contents, so they keep their own code whichever file is
// concerned. For the rest, a missing file is named by its code, and another failure becomes
// `kFileError`, which means something only together with the `FileError` stored beside it.
Code CodeOf(const NodelistOpenFailure& failure) {
  switch (failure.Error) {
    case TaError::kIncompatibleFormat:
      return Code::kInvalidRevision;
    case TaError::kRecordTooLarge:
      return Code::kRecordTooLarge;
    case TaError::kRecordTooSmall:
      return Code::kRecordTooSmall;
    case TaError::kKeyTooLong:
      return Code::kKeyTooLong;
    case TaError::kRecordSizeDiffers:
      return Code::kRecordSizeDiffers;
    case TaError::kPageSizeDiffers:
      return Code::kPageSizeDiffers;
    default:
      return failure.FileMissing() ? CodeOfMissingFile(failure.File) : Code::kFileError;
  }
}

}  // namespace

std::optional<NodelistDbError> OpenNodelistDatabase(TaAccess access) {
  const std::optional<NodelistOpenFailure> failure = g_nodelist_database.Open(access);
  if (!failure) return std::nullopt;
  return NodelistDbError{CodeOf(*failure), failure->FileError, failure->Path};
}

bool CloseNodelistDatabase() {
  // Taken before `Close`, since the answer depends on the state of the open database. The header
  // is written only after the files are closed, and a database opened for reading leaves it
  // untouched.
  const bool written = g_nodelist.NodelistOpen && g_nodelist_database.Access == TaAccess::kWrite;
  g_nodelist_database.Close();
  return !written || WriteNodelistIndexHeader(NodelistPath(kAddressIndexName), g_nodelist_database.Header);
}

// Code 1005 gives the table's text about QXNODE.QXA; a code without an entry, such as 42, gives
// the fallback ending in "(EC=42)".
std::string NodelistDbErrorText(const NodelistDbError& error) {
  if (error.Code == Code::kFileError) {
    return error.FileError != KesErrorCode::kNone ? KesErrorText(error.FileError)
                                                  : "Unknown nodelist database I/O error";
  }
  const auto* known = std::ranges::find(kTexts, error.Code, &std::pair<Code, std::string_view>::first);
  if (known != kTexts.end()) return std::string(known->second);
  return "Unknown nodelist database error (EC=" + std::to_string(static_cast<int>(error.Code)) + ")";
}

// Button and cancel lead to the same end, so the answer is dropped.
void ShowNodelistDbError(const NodelistDbError& error) {
  ChoiceDialog({.Title = "Nodelist Database",
                .Message = NodelistDbErrorText(error),
                .Buttons = {Highlighted("C") + "ancel"},
                .Hotkeys = {'C', kChoiceCancelled},
                .DefaultKey = 'C'});
}

}  // namespace qx
