#include "mail/history/undialable.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/text/checksums.h"
#include "line/nodelist/node_lookup.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

constexpr int kShortWaitTenths = 50;
constexpr int kLongWaitTenths = 600;
constexpr int kMaxWeight = UndialableEntry::kUndialableWeight;

std::string ListName() { return SystemFile(kUndialableFileName); }

void LogFailure() { LogWrite("? " + FileErrorText(ListName())); }

}  // namespace

uint32_t PhoneChecksum(std::string_view listed_phone) { return Crc32Of(AsBytes(listed_phone)); }

void UndialableEntry::Encode(std::span<uint8_t, kSize> bytes) const {
  ByteWriter out;
  Address.Encode(out);
  out.U32(PhoneCrc);
  out.U16(Weight);
  std::ranges::copy(out.View(), bytes.begin());
}

UndialableEntry UndialableEntry::Decode(std::span<const uint8_t, kSize> bytes) {
  ByteReader in(bytes);
  return {NetAddress::Decode(in), in.U32(), in.U16()};
}

bool UndialableList::Open(Access access, Wait wait) {
  const OpenMode mode = access == Access::kRead ? kReadDenyNone : kUpdateDenyWrite;
  const int tenths = wait == Wait::kLong ? kLongWaitTenths : kShortWaitTenths;
  if (OpenSharedFile(ListName(), mode, tenths, file_)) return true;
  if (LastKesError != KesErrorCode::kFileNotFound) return false;
  return access == Access::kRead || KesFileCreateNew(ListName(), mode, file_);
}

bool UndialableList::Read() {
  entries_.clear();
  if (!file_.IsOpen()) return true;
  Bytes bytes(kMaxEntries * UndialableEntry::kSize);
  const int64_t count = KesFileSeek(file_, 0) < 0 ? -1 : KesFileRead(file_, bytes);
  if (count < 0) return false;
  if (count % UndialableEntry::kSize != 0) return Fail(KesErrorCode::kReadError);
  for (ByteSpan rest = ByteSpan(bytes).first(count); !rest.empty(); rest = rest.subspan(UndialableEntry::kSize)) {
    entries_.push_back(UndialableEntry::Decode(rest.first<UndialableEntry::kSize>()));
  }
  return true;
}

bool UndialableList::Write() {
  Bytes bytes(entries_.size() * UndialableEntry::kSize);
  MutableByteSpan rest = bytes;
  for (const UndialableEntry& entry : entries_) {
    entry.Encode(rest.first<UndialableEntry::kSize>());
    rest = rest.subspan(UndialableEntry::kSize);
  }
  return KesFileWriteAt(file_, 0, bytes) && KesFileTruncate(file_);
}

bool UndialableList::Close() { return KesFileClose(file_); }

void UndialableList::Delete() {
  entries_.clear();
  Close();
  KesDeleteFile(ListName());
}

bool UndialableList::AddUndialableWeight(const NetAddress& address, int weight) {
  const auto node = LookupNode(address, PhoneLookup::kPriced);
  if (!node || (weight < kMaxWeight && node->Cost < g_mailer.UndialableMinimumCost)) return false;
  UndialableEntry entry{address, PhoneChecksum(node->Phone), static_cast<uint16_t>(std::clamp(weight, 1, kMaxWeight))};
  // The first entry with the number decides for every node that shares it; the others are for the operator to see.
  const auto first = std::ranges::find(entries_, entry.PhoneCrc, &UndialableEntry::PhoneCrc);
  if (first != entries_.end()) {
    entry.Weight = first->Weight = static_cast<uint16_t>(std::min(first->Weight + entry.Weight, kMaxWeight));
  }
  const auto own = std::find_if(first, entries_.end(), [&](const UndialableEntry& listed) {
    return listed.Address == address && listed.PhoneCrc == entry.PhoneCrc;
  });
  if (own != entries_.end()) {
    *own = entry;
  } else if (entries_.size() < kMaxEntries) {
    entries_.push_back(entry);
  }
  return true;
}

Dialability IsNodeDialable(const NetAddress& address) {
  const auto node = LookupNode(address);
  const std::optional<int64_t> size = KesGetFileSize(ListName());
  if (!node || !size) return Dialability::kDialable;
  UndialableList list;
  if (*size == 0) {
    list.Delete();
  } else if (!list.Open(UndialableList::Access::kRead, UndialableList::Wait::kLong) || !list.Read()) {
    LogFailure();
    return Dialability::kUnknown;
  }
  const auto first = std::ranges::find(list.Entries(), PhoneChecksum(node->Phone), &UndialableEntry::PhoneCrc);
  return first != list.Entries().end() && first->Weight >= kMaxWeight ? Dialability::kUndialable
                                                                      : Dialability::kDialable;
}

bool RecordUndialable(const NetAddress& address, int weight) {
  UndialableList list;
  if (list.Open(UndialableList::Access::kUpdate, UndialableList::Wait::kLong) && list.Read()) {
    list.AddUndialableWeight(address, weight);
    if (list.Write() && list.Close()) return true;
  }
  LogFailure();
  return false;
}

}  // namespace qx
