#include "mail/outbound/bundle_manager.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/time/now.h"
#include "mail/outbound/work_files.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

bool Admits(BundleSearch search, const BundleSlot& slot) {
  if (search == BundleSearch::kAny) return true;
  return slot.Status.Has(BundleStatus::kSessionMark) == (search == BundleSearch::kInSession);
}

}  // namespace

void BundleManager::ResetBundleTable() {
  *this = BundleManager();
  table_.NameBase = NextNameCounter();
}

bool BundleManager::CreateBundle(const NetAddress& address, std::string_view script) {
  error_ = KesErrorCode::kNone;
  const int slot = FindSlotForNewBundle();
  if (slot > BundleTable::kMaxSlots) return false;

  CloseActiveBundle();
  file_name_ = BundlePath(slot);
  const BundleHeader header{.Created = static_cast<uint32_t>(UnixTimeNow()), .AddressCrc = BundleAddressCrc(address)};
  if (!file_.BundleFileCreate(file_name_, header)) return FailWith(file_.Error());
  if (!file_.BundleAppendRecord(kAddressRecord, AddressToText(address)) ||
      (!script.empty() && !file_.BundleAppendRecord(kScriptRecord, script))) {
    file_.BundleFileClose();
    KesDeleteFile(file_name_);
    return FailWith(file_.Error());
  }

  if (!table_.HasSlot(slot)) table_.Slots.emplace_back();
  active_slot_ = slot;
  active_address_ = address;
  Active() = {.Status = BundleStatus::kInUse, .AddressCrc = header.AddressCrc};
  Active().Status.Set(BundleStatus::kHasText, !script.empty());
  return true;
}

bool BundleManager::OpenBundleForAddress(BundleSearch search, const NetAddress& address) {
  CloseActiveBundle();
  error_ = KesErrorCode::kNone;
  const uint32_t crc = BundleAddressCrc(address);
  for (int slot = 1; table_.HasSlot(slot); ++slot) {
    const BundleSlot& candidate = table_.Slot(slot);
    if (candidate.AddressCrc != crc || candidate.IsFree() || !Admits(search, candidate)) continue;
    // Two addresses can share a checksum, so the file decides.
    if (OpenFile(slot) == address) {
      active_slot_ = slot;
      active_address_ = address;
      return true;
    }
    file_.BundleFileClose();
    if (file_.Failed()) return FailWith(file_.Error());
  }
  return false;
}

bool BundleManager::OpenBundleBySlot(int slot) {
  error_ = KesErrorCode::kNone;
  if (!table_.HasSlot(slot) || table_.Slot(slot).Status.Has(BundleStatus::kDeleted)) {
    return FailWith(KesErrorCode::kInvalidParameters);
  }
  CloseActiveBundle();
  const std::optional<NetAddress> address = OpenFile(slot);
  if (!address || address->Zone == 0) {
    file_.BundleFileClose();
    return FailWith(file_.Failed() ? file_.Error() : KesErrorCode::kInvalidFormat);
  }
  active_slot_ = slot;
  active_address_ = *address;
  return true;
}

void BundleManager::CloseActiveBundle() {
  file_.BundleFileClose();
  active_slot_ = 0;
  active_address_ = {};
}

void BundleManager::DeleteActiveBundle() {
  if (active_slot_ == 0) return;
  Active().Status = BundleStatus::kDeleted;
  Active().AddressCrc = BundleSlot::kNoAddressCrc;
  CloseActiveBundle();
  KesDeleteFile(file_name_);
}

std::string BundleManager::ErrorLine() const {
  return "? " + FileErrorText(file_name_, Failed() ? error_ : file_.Error());
}

std::string BundleManager::BundlePath(int slot) const {
  return WorkFilePath(table_.FileNumber(slot), kBundleExtension);
}

int BundleManager::FindSlotForNewBundle() const {
  return static_cast<int>(std::ranges::find_if(table_.Slots, &BundleSlot::IsFree) - table_.Slots.begin()) + 1;
}

// Opens a slot's file, ready to read its first record, and gives the address that it names.
std::optional<NetAddress> BundleManager::OpenFile(int slot) {
  file_name_ = BundlePath(slot);
  if (!file_.BundleFileOpen(file_name_)) return std::nullopt;
  const std::optional<BundleRecord> record = file_.BundleFindRecord(kAddressRecord);
  file_.BundleRewind();
  return record ? ParseAddress(record->Text, 0) : std::nullopt;
}

bool BundleManager::FailWith(KesErrorCode error) {
  error_ = error;
  return false;
}

}  // namespace qx
