/*
 * Brings the internal database and the keys that point into it into step with the last compile.
 * Run first goes over the records that exist, then stores the phone overrides, and each of these
 * two passes opens the database for itself and ends in Close, or in Discard when a step fails.
 * Both passes look a node up by address, take away the keys that lead to what was found, and add
 * keys to an internal record where one is to take its place.
 */
#include "nodelist_manager/compile/internal_database.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_database.h"
#include "nodelist_manager/database/manager_database.h"
#include "platform/host_path.h"

namespace qx {
namespace {

// The mark is appended to whatever Source already holds, so it has to be searched for and not
// compared.
bool IsPhoneRecord(const NodeRecord& record) { return Contains(record.Source, kSourcePhoneLine); }

class InternalDatabaseUpdate {
 public:
  InternalDatabaseUpdate(CompileRun& run, std::span<const PhoneOverride> overrides)
      : run_(run), overrides_(overrides) {}

  bool Run();

 private:
  using RecordStep = bool (InternalDatabaseUpdate::*)(int32_t number, const NodeRecord& record);

  bool Reindex();
  bool AddPhoneNumbers();
  bool AddPhoneNumber(const PhoneOverride& line);
  bool ForEachRecord(RecordStep step);
  bool RemovePhoneRecord(int32_t number, const NodeRecord& record);
  bool IndexInternalRecord(int32_t number, const NodeRecord& record);
  bool RemoveNodeFromIndexes(const NetAddress& address, bool delete_record);
  bool AddKeys(int32_t number, const NodeRecord& record);
  bool GoOn();
  bool Open();
  bool Close();
  bool Discard();

  CompileRun& run_;
  std::span<const PhoneOverride> overrides_;
  NodelistDatabase& database_ = g_nodelist_database;
  const std::string path_ = NodelistPath(kInternalDatabaseName);
  // Set once a pass has dealt with a record; GoOn then puts an empty line before its warning.
  bool changed_ = false;
};

bool InternalDatabaseUpdate::Run() {
  // A missing file is created only when there is an override to put in it. With neither a file nor
  // an override the run succeeds without opening the database.
  if (KesFileExists(path_)) {
    if (!Reindex()) return false;
  } else if (!overrides_.empty()) {
    TaDataFile empty;
    if (empty.TaCreateData(path_, NodeRecord::kSize) != TaError::kNone) return run_.FailOnFile(path_);
    empty.TaCloseData();
  }
  return overrides_.empty() || AddPhoneNumbers();
}

bool InternalDatabaseUpdate::Reindex() {
  run_.WriteLine("+ Reindexing internal database");
  if (!Open()) return false;
  database_.InternalDatabase.RebuildFreeChain([this] { return GoOn(); });
  // The second pass runs only after a full compile, since the new indexes then hold keys for the
  // lists alone. After a phone-only compile the installed indexes were not replaced, and the keys
  // of the other records are still in them.
  const bool done = ForEachRecord(&InternalDatabaseUpdate::RemovePhoneRecord) &&
                    (!run_.FullCompile() || ForEachRecord(&InternalDatabaseUpdate::IndexInternalRecord));
  return done ? Close() : Discard();
}

bool InternalDatabaseUpdate::AddPhoneNumbers() {
  run_.WriteLine("+ Adding individual phone numbers");
  const auto add = [this](const PhoneOverride& line) { return AddPhoneNumber(line); };
  const bool done = Open() && std::ranges::all_of(overrides_, add);
  return done ? Close() : Discard();
}

// An override changes an entry that exists; an address that is not found is passed over without a
// message. The node that was found is copied into a new internal record with the new number. An
// earlier phone record is deleted on the way, while the record of a list or an ordinary internal
// record keeps its data and loses only its keys.
bool InternalDatabaseUpdate::AddPhoneNumber(const PhoneOverride& line) {
  std::optional<NodeRecord> node = LookupNode(line.Address);
  if (!node) return true;
  if (!RemoveNodeFromIndexes(line.Address, IsPhoneRecord(*node))) return false;

  // Whatever kept callers away, the operator knows a number that works.
  if (node->Type == NodeType::kPrivate || node->Type == NodeType::kHold || node->Type == NodeType::kDown) {
    node->Type = NodeType::kNode;
  }
  node->Phone = line.Phone;
  node->Cost = kCostFromPhoneTable;
  // ForEachRecord takes 0 for a record in use, so any other value would hide this one from the
  // next compile.
  node->Status = 0;
  // A node that came from an earlier phone record carries the mark already and must not get it
  // twice.
  if (!IsPhoneRecord(*node)) node->Source += kSourcePhoneLine;
  return AddKeys(database_.InternalDatabase.TaAddRec(*node), *node);
}

// A pass that the operator ends counts as done.
bool InternalDatabaseUpdate::ForEachRecord(RecordStep step) {
  TaDataFile& records = database_.InternalDatabase;
  // Numbers start at 1: with a record count of 4, the records 1, 2 and 3 are visited.
  for (int32_t number = 1; number < records.TaRecordCount() && GoOn(); ++number) {
    const std::optional<NodeRecord> record = records.TaGetRec<NodeRecord>(number);
    if (!record) return run_.FailOnFile(path_, KesErrorCode::kReadError);
    if (record->Status == 0 && !(this->*step)(number, *record)) return false;
  }
  records.TaFlushData();
  return true;
}

// After a full compile the record can simply be deleted. Otherwise the installed indexes may still
// hold its keys, and they have to go with it.
bool InternalDatabaseUpdate::RemovePhoneRecord(int32_t number, const NodeRecord& record) {
  if (!IsPhoneRecord(record)) return true;
  changed_ = true;
  if (run_.FullCompile()) {
    // The new indexes hold no key for it.
    database_.InternalDatabase.TaDeleteRec(number);
    return true;
  }
  // A record whose address still has an override stays for now. AddPhoneNumber must be able to
  // look it up for the rest of the node's data; if it were removed here, the lookup would find
  // nothing and the override would be skipped.
  const bool still_wanted = std::ranges::find(overrides_, record.Address, &PhoneOverride::Address) != overrides_.end();
  return still_wanted || RemoveNodeFromIndexes(record.Address, true);
}

// The keys of a list entry with the same address are removed first, so the internal record takes
// precedence over the lists. The record itself is kept, because the new keys refer to its number.
bool InternalDatabaseUpdate::IndexInternalRecord(int32_t number, const NodeRecord& record) {
  if (IsPhoneRecord(record)) return true;
  changed_ = true;
  run_.CountNode();
  return RemoveNodeFromIndexes(record.Address, false) && AddKeys(number, record);
}

// Succeeds when the address is not indexed at all, so callers need not check beforehand. Keys are
// deleted together with the reference of the node that was found.
bool InternalDatabaseUpdate::RemoveNodeFromIndexes(const NetAddress& address, bool delete_record) {
  const std::optional<ListedNode> node = LookupNode(address);
  if (!node) return true;
  const uint32_t reference = node->Reference.Pack();

  // There may be no such user key: a line without a sysop gets none, and a lookup cuts long names.
  database_.UserIndex.TaDeleteKey(MakeUserKey(node->Sysop, node->Key).Encode(), reference);
  database_.UserIndex.TaFlushIndex();
  if (!database_.AddressIndex.TaDeleteKey(node->Key.Encode(), reference)) {
    return run_.Fail("? Unable to remove key: " + AddressToText(address));
  }
  database_.AddressIndex.TaFlushIndex();

  // The keys are gone from the disk first, so that none is ever left pointing at a freed record.
  if (delete_record && node->Reference.Source == NodeSource::kInternalDatabase) {
    database_.InternalDatabase.TaDeleteRec(static_cast<int32_t>(node->Reference.Position));
    database_.InternalDatabase.TaFlushData();
  }
  return true;
}

// The record must already be stored, since both keys carry its number. The user key is left out
// when the user index is not open.
bool InternalDatabaseUpdate::AddKeys(int32_t number, const NodeRecord& record) {
  const NodelistKey key{record.Address, record.BossNet, record.BossNode, record.Type};
  const uint32_t reference = NodeDataRef{NodeSource::kInternalDatabase, static_cast<uint32_t>(number)}.Pack();
  if (database_.UserIndex.IsOpen() &&
      !database_.UserIndex.TaAddKey(MakeUserKey(record.Sysop, key).Encode(), reference)) {
    return run_.FailOnFullIndex(NodelistPath(kUserIndexName));
  }
  return database_.AddressIndex.TaAddKey(key.Encode(), reference) ||
         run_.FailOnFullIndex(NodelistPath(kAddressIndexName));
}

// A run that is aborted already stops without the warning. The warning is for an operator who
// stops here, when records not yet reached may have no keys.
bool InternalDatabaseUpdate::GoOn() {
  if (run_.Aborted()) return false;
  if (run_.GoOn(CompileRun::AbortKeys::kEsc)) return true;
  if (changed_) run_.WriteLine();
  run_.WriteLine("WARNING: Parts of the private database may be inaccessible.");
  run_.WriteLine("         Recompile before use.");
  return false;
}

bool InternalDatabaseUpdate::Open() {
  const std::optional<NodelistDbError> error = OpenNodelistDatabase(TaAccess::kWrite);
  if (error) return run_.Fail("? " + HostPath(error->Path) + ": " + NodelistDbErrorText(*error));
  return true;
}

bool InternalDatabaseUpdate::Close() {
  return CloseNodelistDatabase() || run_.FailOnFile(NodelistPath(kAddressIndexName));
}

// Closes the database before deleting its files. The result is false in every case, so a pass can
// return it as its own.
bool InternalDatabaseUpdate::Discard() {
  Close();
  for (const std::string_view name : {kInternalDatabaseName, kPhoneDataName, kPhoneIndexName}) {
    KesDeleteFile(NodelistPath(name));
  }
  return false;
}

}  // namespace

bool ReindexInternalDatabase(CompileRun& run, std::span<const PhoneOverride> overrides) {
  return InternalDatabaseUpdate(run, overrides).Run();
}

}  // namespace qx
