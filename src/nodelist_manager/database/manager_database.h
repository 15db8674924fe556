// The nodelist manager's hold on the database: opening it for one command, and the codes and texts of its failures.
#pragma once

#include <optional>
#include <string>

#include "foundation/files/kes_error.h"
#include "line/nodelist/data_file.h"

namespace qx {

enum class NodelistDbCode {
  kNone = 0,
  kIndexMissing = 1000,
  kCannotOpenIndex = 1001,
  kCannotOpenUserIndex = 1002,
  kCannotOpenRawNodelist = 1003,
  kCannotOpenPrivateList = 1004,
  kCannotOpenInternalDatabase = 1005,
  kCannotOpenPhoneData = 1006,
  kCannotOpenPhoneIndex = 1007,
  kCannotOpenPointList = 1008,
  kCannotCreatePhoneData = 1009,
  kCannotCreatePhoneIndex = 1010,
  kInvalidRevision = 10000,
  kRecordTooLarge = 10001,
  kRecordTooSmall = 10002,
  kKeyTooLong = 10003,
  kRecordSizeDiffers = 10004,
  kPageSizeDiffers = 10005,
  kInputOutput = 20000,
  kFileError = 65535,  // FileError says which.
};

struct NodelistDbError {
  NodelistDbCode Code = NodelistDbCode::kNone;
  KesErrorCode FileError{};
  std::string Path;
};

// Opens the database for one command of the nodelist manager, or says why it cannot be opened.
[[nodiscard]] std::optional<NodelistDbError> OpenNodelistDatabase(TaAccess access);

// False, with LastKesError, when the database was open for writing and its header could not be written.
bool CloseNodelistDatabase();

std::string NodelistDbErrorText(const NodelistDbError& error);

// Shows the error in a dialog and waits until the operator closes it.
void ShowNodelistDbError(const NodelistDbError& error);

}  // namespace qx
