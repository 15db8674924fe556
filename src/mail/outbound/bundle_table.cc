#include "mail/outbound/bundle_table.h"

#include "foundation/text/checksums.h"
#include "mail/outbound/bundle_file.h"

namespace qx {
namespace {

// The slots are stored as three arrays.
constexpr size_t kAttemptsOffset = 22;
constexpr size_t kStatusOffset = kAttemptsOffset + sizeof(uint16_t) * BundleTable::kMaxSlots;
constexpr size_t kCrcOffset = kStatusOffset + sizeof(uint16_t) * BundleTable::kMaxSlots;

}  // namespace

bool BundleSlot::IsFree() const { return Status.Has(BundleStatus::kAllSent | BundleStatus::kDeleted); }

bool BundleSlot::IsLive() const {
  return Status.Has(BundleStatus::kInUse) && !IsFree() && !Status.Has(BundleStatus::kFinished);
}

bool BundleSlot::IsToBeCalled() const { return IsLive() && !Status.Has(BundleStatus::kHold); }

uint32_t BundleAddressCrc(const NetAddress& address) { return Crc32Of(AsBytes(AddressToText(address))); }

std::optional<int> BundleTable::SlotOfFileNumber(uint32_t number) const {
  const uint32_t index = number - NameBase;
  if (index >= Slots.size()) return std::nullopt;
  return static_cast<int>(index) + 1;
}

BundleCounts BundleTable::CountBundles() const {
  BundleCounts counts;
  for (const BundleSlot& slot : Slots) {
    if (!slot.IsLive()) continue;
    ++counts.Active;
    if (slot.Status.Has(BundleStatus::kHold)) ++counts.Held;
  }
  return counts;
}

Bytes BundleTable::Encode() const {
  ByteWriter out(kSize);
  out.Text(kBundleSignature);
  out.U16(kBundleRevision);
  out.U16(static_cast<uint16_t>(Slots.size()));
  out.U16(LastChosenSlot);
  out.U32(NameBase);
  out.U16(static_cast<uint8_t>(EventTag));
  out.U16(EventNumber);
  out.At(kAttemptsOffset);
  for (const BundleSlot& slot : Slots) out.U16(slot.Attempts);
  out.At(kStatusOffset);
  for (const BundleSlot& slot : Slots) out.U16(slot.Status.bits());
  out.At(kCrcOffset);
  for (const BundleSlot& slot : Slots) out.U32(slot.AddressCrc);
  return out.Take();
}

std::optional<BundleTable> BundleTable::Decode(ByteSpan bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader in(bytes);
  if (AsText(in.Raw(kBundleSignature.size())) != kBundleSignature || in.U16() != kBundleRevision) return std::nullopt;
  const uint16_t slots_used = in.U16();
  if (slots_used > kMaxSlots) return std::nullopt;

  BundleTable table;
  table.Slots.resize(slots_used);
  table.LastChosenSlot = in.U16();
  table.NameBase = in.U32();
  table.EventTag = static_cast<char>(in.U16());
  table.EventNumber = in.U16();
  in.At(kAttemptsOffset);
  for (BundleSlot& slot : table.Slots) slot.Attempts = in.U16();
  in.At(kStatusOffset);
  for (BundleSlot& slot : table.Slots) slot.Status = Flags<BundleStatus>::FromBits(in.U16());
  in.At(kCrcOffset);
  for (BundleSlot& slot : table.Slots) slot.AddressCrc = in.U32();
  return table;
}

}  // namespace qx
