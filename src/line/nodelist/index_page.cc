#include "line/nodelist/index_page.h"

#include <algorithm>

namespace qx {

TaEntry::TaEntry(std::string_view key, uint32_t reference)
    : reference_(reference), length_(static_cast<uint8_t>(std::min(key.size(), kMaxKeyLen))) {
  key.copy(key_.data(), length_);
}

int TaCompareKeys(const TaEntry& a, const TaEntry& b, TaDuplicates duplicates) {
  const int order = a.Key().compare(b.Key());
  if (order != 0 || duplicates == TaDuplicates::kRefused || a.Reference() == b.Reference()) return order;
  constexpr uint32_t kComparedBits = 0x7FFFFFFF;
  return (a.Reference() & kComparedBits) > (b.Reference() & kComparedBits) ? 1 : -1;
}

Bytes TaIndexPage::Encode(size_t key_length) const {
  ByteWriter out(SizeFor(key_length));
  out.U8(static_cast<uint8_t>(Items.size()));
  out.I32(LeftChild);
  for (const Item& item : Items) {
    out.U32(item.Entry.Reference());
    out.I32(item.RightChild);
    out.Counted(item.Entry.Key(), key_length);
  }
  return out.Take();
}

std::optional<TaIndexPage> TaIndexPage::Decode(ByteSpan bytes, size_t key_length) {
  ByteReader in(bytes);
  const size_t count = in.U8();
  if (count > kMaxItems) return std::nullopt;
  TaIndexPage page{in.I32(), std::vector<Item>(count)};
  for (Item& item : page.Items) {
    const uint32_t reference = in.U32();
    item.RightChild = in.I32();
    item.Entry = TaEntry(in.Counted(key_length), reference);
  }
  return page;
}

}  // namespace qx
