// The keys and pages of the B-tree index files of the nodelist database.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/text/bytes.h"

namespace qx {

inline constexpr size_t kMaxKeyLen = 24;

// The number that names no page.
inline constexpr int32_t kNoPage = 0;

// A key of an index file, with its data reference.
class TaEntry {
 public:
  TaEntry() = default;
  // Keeps at most kMaxKeyLen characters.
  TaEntry(std::string_view key, uint32_t reference);

  [[nodiscard]] std::string_view Key() const { return {key_.data(), length_}; }
  [[nodiscard]] uint32_t Reference() const { return reference_; }

 private:
  uint32_t reference_ = 0;
  uint8_t length_ = 0;
  std::array<char, kMaxKeyLen> key_{};
};

enum class TaDuplicates : bool { kRefused, kAllowed };

// Negative, zero or positive as `a` sorts before, with or after `b`. Duplicate keys sort by their references.
int TaCompareKeys(const TaEntry& a, const TaEntry& b, TaDuplicates duplicates);

// A node of the B-tree. Child n holds the keys between the first n items and the rest.
struct TaIndexPage {
  static constexpr size_t kMaxItems = 32;
  static constexpr size_t kMinItems = kMaxItems / 2;  // Of every page but the root.

  struct Item {
    TaEntry Entry;
    int32_t RightChild = kNoPage;
  };

  int32_t LeftChild = kNoPage;
  std::vector<Item> Items;

  [[nodiscard]] int32_t Child(size_t n) const { return n == 0 ? LeftChild : Items[n - 1].RightChild; }

  static constexpr size_t SizeFor(size_t key_length) {
    constexpr size_t kHeadSize = 5;
    constexpr size_t kItemOverhead = 9;
    return kHeadSize + kMaxItems * (key_length + kItemOverhead);
  }
  Bytes Encode(size_t key_length) const;
  // None when the page claims more items than fit.
  static std::optional<TaIndexPage> Decode(ByteSpan bytes, size_t key_length);
};

}  // namespace qx
