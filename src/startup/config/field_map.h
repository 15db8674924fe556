// Fixed-offset access to a record, so that one description of its layout serves reading and writing.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "platform/flags.h"

namespace qx {

// Walks a layout and hands each field, with its offset from the start of the record, to `Visitor`.
template <class Visitor>
class FieldMap {
 public:
  explicit FieldMap(Visitor visitor, size_t base = 0) : visitor_(visitor), base_(base) {}

  // The map of a part that begins at `offset`.
  FieldMap At(size_t offset) const { return FieldMap(visitor_, base_ + offset); }

  // At most `length` characters, ended by a zero byte when there are fewer.
  void Text(size_t offset, size_t length, auto& field) const { visitor_.Text(base_ + offset, length, field); }
  // A little-endian integer or bit set as wide as the field's type.
  void Number(size_t offset, auto& field) const { visitor_.Number(base_ + offset, field); }
  void Raw(size_t offset, auto& field) const { visitor_.Raw(base_ + offset, field); }

  // Entries that lie `stride` bytes apart; `map_entry` gets the map of each and the entry.
  void Each(size_t offset, size_t stride, auto&& entries, auto map_entry) const {
    for (auto& entry : entries) {
      map_entry(At(offset), entry);
      offset += stride;
    }
  }
  // Texts one after the other, each with room for its zero byte.
  void Texts(size_t offset, size_t length, auto& fields) const {
    Each(offset, length + 1, fields, [length](FieldMap entry, auto& field) { entry.Text(0, length, field); });
  }

 private:
  Visitor visitor_;
  size_t base_;
};

// Fills the fields from a record that is long enough for the layout.
struct FieldReader {
  void Text(size_t offset, size_t length, std::string& field) const {
    const auto bytes = Record.subspan(offset, length);
    field.assign(bytes.begin(), std::ranges::find(bytes, 0));
  }
  template <std::integral T>
  void Number(size_t offset, T& field) const {
    uint64_t value = 0;
    for (size_t i = sizeof(T); i-- > 0;) value = value << 8 | Record[offset + i];
    field = static_cast<T>(value);
  }
  template <class Bit>
  void Number(size_t offset, Flags<Bit>& field) const {
    std::underlying_type_t<Bit> bits = 0;
    Number(offset, bits);
    field = Flags<Bit>::FromBits(bits);
  }
  void Raw(size_t offset, std::span<uint8_t> field) const {
    std::ranges::copy(Record.subspan(offset, field.size()), field.begin());
  }

  std::span<const uint8_t> Record;
};

// Stores the fields into a record that is all zero.
struct FieldWriter {
  void Text(size_t offset, size_t length, const std::string& field) const {
    std::copy_n(field.begin(), std::min(length, field.size()), Record.subspan(offset).begin());
  }
  template <std::integral T>
  void Number(size_t offset, T field) const {
    for (size_t i = 0; i < sizeof(T); ++i) Record[offset + i] = static_cast<uint8_t>(field >> (8 * i));
  }
  template <class Bit>
  void Number(size_t offset, Flags<Bit> field) const {
    Number(offset, static_cast<std::underlying_type_t<Bit>>(field.bits()));
  }
  void Raw(size_t offset, std::span<const uint8_t> field) const {
    std::ranges::copy(field, Record.subspan(offset).begin());
  }

  std::span<uint8_t> Record;
};

}  // namespace qx
