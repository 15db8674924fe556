/*
 * Builds the phone table as a data file of records and an index that leads from a key to a record
 * number. CreatePhoneDatabase must come before the setters and Finish after them. Each setter
 * finds or creates the record of its key, replaces one field and writes the record back, so
 * translation and cost can be set in either order.
 */
#include "nodelist_manager/compile/phone_table_writer.h"

#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

PhoneCostRecord NewDefault() { return {"", 0}; }
PhoneCostRecord NewPrefix() { return {std::string(PhoneCostRecord::kNoTranslation), kUnknownCost}; }

}  // namespace

bool PhoneTableWriter::CreatePhoneDatabase(StagedFiles& staged) {
  const std::string old_table = NodelistPath(kPhoneDataName);
  // Checked before anything is staged, so a table in use costs no work.
  if (!IsReplaceable(old_table)) return run_.FailOnFile(old_table);

  const std::string data_path = staged.Stage(kPhoneDataName);
  if (data_.TaCreateData(data_path, PhoneCostRecord::kSize) != TaError::kNone) return run_.FailOnFile(data_path);
  index_path_ = staged.Stage(kPhoneIndexName);
  index_.TaCreateIndex(index_path_, kPhoneKeyLength, TaDuplicates::kRefused);
  data_.TaLeaveSyncToCaller();
  index_.TaLeaveSyncToCaller();
  return true;
}

bool PhoneTableWriter::Finish() {
  data_.TaCloseData();
  index_.TaCloseIndex();
  // Written by path, and therefore only after the index is closed.
  return WriteCompileInfo(index_path_, CurrentCompileInfo()) || run_.FailOnFile(index_path_);
}

void PhoneTableWriter::SetDefaultTranslation(std::string_view key, std::string_view translation) {
  const Entry entry = FindOrAdd(key, NewDefault());
  data_.TaPutRec(entry.Number, PhoneCostRecord{std::string(translation), entry.Record.Cost});
}

void PhoneTableWriter::SetDefaultCost(std::string_view key, uint16_t cost) {
  const Entry entry = FindOrAdd(key, NewDefault());
  data_.TaPutRec(entry.Number, PhoneCostRecord{entry.Record.Translation, cost});
}

void PhoneTableWriter::SetTranslation(std::string_view prefix, std::string_view translation) {
  const Entry entry = FindOrAdd(prefix, NewPrefix());
  data_.TaPutRec(entry.Number, PhoneCostRecord{std::string(translation), entry.Record.Cost});
}

void PhoneTableWriter::SetCost(std::string_view prefix, uint16_t cost) {
  // Any spelling of the internet key is brought to the one form, unless the index already finds
  // the key as written; then that entry gets the cost.
  const bool internet = UpperCaseStr(prefix) == kInternetKey && !index_.TaFindKey(prefix);
  const Entry entry = FindOrAdd(internet ? kInternetKey : prefix, NewPrefix());
  data_.TaPutRec(entry.Number, PhoneCostRecord{entry.Record.Translation, cost});
}

// The reference stored with a key is its record number. A record that cannot be read is treated as
// a new one with the initial values.
PhoneTableWriter::Entry PhoneTableWriter::FindOrAdd(std::string_view key, const PhoneCostRecord& initial) {
  if (const std::optional<TaEntry> found = index_.TaFindKey(key)) {
    const auto number = static_cast<int32_t>(found->Reference());
    return {number, data_.TaGetRec<PhoneCostRecord>(number).value_or(initial)};
  }
  const int32_t number = data_.TaAddRec(initial);
  // The record is added first because the key needs its number. A full index aborts the run, but
  // an entry is still returned, so the setters need no failure path.
  if (!index_.TaAddKey(key, static_cast<uint32_t>(number))) run_.FailOnFullIndex(index_path_);
  return {number, initial};
}

CompileInfo CurrentCompileInfo() { return {g_system.CountryCode, static_cast<uint32_t>(UnixTimeNow())}; }

}  // namespace qx
