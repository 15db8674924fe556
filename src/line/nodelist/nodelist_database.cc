/*
 * Opens and closes the files of the nodelist database as one unit. Open closes what was open,
 * reads the header of the address index to learn which raw nodelist belongs to it, and then passes
 * the files one by one to a FileOpener, which keeps the first failure and skips the rest. Success
 * is published in g_nodelist, which Close resets.
 */
#include "line/nodelist/nodelist_database.h"

#include "foundation/files/file_ops.h"
#include "line/nodelist/nodelist.h"
#include "line/nodelist/nodelist_key.h"
#include "line/nodelist/phone_cost.h"

namespace qx {
namespace {

// Opens files one after the other, until one fails.
class FileOpener {
 public:
  explicit FileOpener(TaAccess access) : access_(access) {}

  void Data(NodelistFile which, const std::string& path, TaDataFile& file, size_t record_size) {
    if (!Failure) Note(which, path, file.TaOpenFile(path, record_size, access_));
  }
  void Index(NodelistFile which, const std::string& path, TaIndexFile& file, size_t key_length,
             TaDuplicates duplicates = TaDuplicates::kRefused) {
    if (!Failure) Note(which, path, file.TaOpenIndex(path, key_length, duplicates, access_));
  }
  void Text(NodelistFile which, const std::string& path, KesFile& file) {
    // Texts are opened for reading whatever access_ says. KesFileOpen gives no TaError, so
    // kFileError stands for it and LastKesError holds the cause.
    if (!Failure && !KesFileOpen(path, kReadDenyWrite, file)) Note(which, path, TaError::kFileError);
  }
  void Note(NodelistFile which, const std::string& path, TaError error) {
    // LastKesError is copied at once, because later file calls, such as those in Close, can change
    // it.
    if (!Failure && error != TaError::kNone) Failure = {which, path, error, LastKesError};
  }

  std::optional<NodelistOpenFailure> Failure;

 private:
  TaAccess access_;
};

}  // namespace

std::optional<NodelistOpenFailure> NodelistDatabase::Open(TaAccess access) {
  Close();
  const std::string index_path = NodelistPath(kAddressIndexName);
  // The address index is required, so its absence is reported before anything else is opened.
  if (!KesFileExists(index_path)) {
    return NodelistOpenFailure{NodelistFile::kAddressIndex, index_path, TaError::kFileError,
                               KesErrorCode::kFileNotFound};
  }

  Access = access;
  FileOpener open(access);
  if (const std::string path = NodelistPath(kInternalDatabaseName); KesFileExists(path)) {
    open.Data(NodelistFile::kInternalDatabase, path, InternalDatabase, NodeRecord::kSize);
  }
  // This opens and reads the index file on its own, before AddressIndex is opened below.
  Header = ReadNodelistIndexHeader();
  // An empty extension also results when the header could not be opened; that case is left for the
  // opening of the index below to report.
  if (!Header.Extension.empty() && !Header.Valid) {
    open.Note(NodelistFile::kAddressIndex, index_path, TaError::kIncompatibleFormat);
  }
  if (Header.NamesRawNodelist()) open.Text(NodelistFile::kRawNodelist, RawNodelistPath(Header.Extension), RawNodelist);
  open.Data(NodelistFile::kPhoneData, NodelistPath(kPhoneDataName), PhoneData, PhoneCostRecord::kSize);
  open.Index(NodelistFile::kPhoneIndex, NodelistPath(kPhoneIndexName), PhoneIndex, kPhoneKeyLength);
  open.Index(NodelistFile::kAddressIndex, index_path, AddressIndex, NodelistKey::kSize);
  if (const std::string path = NodelistPath(kUserIndexName); KesFileExists(path)) {
    open.Index(NodelistFile::kUserIndex, path, UserIndex, UserKey::kSize, TaDuplicates::kAllowed);
  }
  if (const std::string path = NodelistPath(kPrivateListName); KesFileExists(path)) {
    open.Text(NodelistFile::kPrivateList, path, PrivateList);
  }
  if (const std::string path = NodelistPath(kPointListName); KesFileExists(path)) {
    open.Text(NodelistFile::kPointList, path, PointList);
  }

  if (open.Failure) {
    // Closes the files that were opened before the failure. The failure keeps its own path and
    // codes, so it can still be returned.
    Close();
  } else {
    g_nodelist.NodelistOpen = true;
    g_nodelist.UserlistOpen = UserIndex.IsOpen();
    g_nodelist.ShiftPhoneDigits = Header.ShiftPhoneDigits;
  }
  return open.Failure;
}

// Runs at the start of each Open and after a partial failure, so it closes every file without
// asking which are open. The remembered costs go too, since they came from the phone data being
// closed; Header and Access keep their values.
void NodelistDatabase::Close() {
  g_nodelist.NodelistOpen = false;
  g_nodelist.UserlistOpen = false;
  DomesticCost = kUnknownCost;
  InternationalCost = kUnknownCost;

  for (KesFile* text : {&RawNodelist, &PrivateList, &PointList}) KesFileCloseRead(*text);
  for (TaDataFile* data : {&InternalDatabase, &PhoneData}) data->TaCloseData();
  for (TaIndexFile* index : {&AddressIndex, &UserIndex, &PhoneIndex}) index->TaCloseIndex();
}

}  // namespace qx
