// The open files of the nodelist database, and which of them failed to open and why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/files/kes_file.h"
#include "line/nodelist/data_file.h"
#include "line/nodelist/index_file.h"
#include "line/nodelist/node_record.h"
#include "line/nodelist/nodelist_files.h"

namespace qx {

enum class NodelistFile {
  kAddressIndex,
  kUserIndex,
  kRawNodelist,
  kPrivateList,
  kInternalDatabase,
  kPhoneData,
  kPhoneIndex,
  kPointList,
};

struct NodelistOpenFailure {
  NodelistFile File = NodelistFile::kAddressIndex;
  std::string Path;
  TaError Error = TaError::kFileError;  // kIncompatibleFormat stands for a bad NodelistIndexHeader.
  KesErrorCode FileError{};

  [[nodiscard]] bool FileMissing() const {
    return Error == TaError::kFileError && FileError == KesErrorCode::kFileNotFound;
  }
  [[nodiscard]] bool IndexMissing() const { return File == NodelistFile::kAddressIndex && FileMissing(); }
};

// The files of the nodelist database, for the lookups and the compiler. Each program has its own way to report a
// failure to open them: OpenNodelist, OpenNodelistDatabase.
struct NodelistDatabase {
  // Opens every file that is required or present, and tells g_nodelist. After a failure all are closed.
  [[nodiscard]] std::optional<NodelistOpenFailure> Open(TaAccess access);
  void Close();

  TaAccess Access = TaAccess::kRead;
  NodelistIndexHeader Header;
  TaIndexFile AddressIndex;
  TaIndexFile UserIndex;  // Optional, as are the internal database and the three texts.
  TaDataFile InternalDatabase;
  TaIndexFile PhoneIndex;
  TaDataFile PhoneData;
  KesFile RawNodelist;
  KesFile PrivateList;
  KesFile PointList;

  // The default costs, once they have been looked up.
  uint16_t DomesticCost = kUnknownCost;
  uint16_t InternationalCost = kUnknownCost;
};
// Written by: line/nodelist, nodelist_manager/compile, nodelist_manager/database.
inline NodelistDatabase g_nodelist_database;

}  // namespace qx
