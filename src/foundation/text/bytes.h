// Bytes, and the field-by-field encoding of records. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

inline ByteSpan AsBytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }
inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// The characters in front of the first NUL, or all of them.
std::string AsciizToStr(ByteSpan field);

// Reads fields in turn. Reading past the end is safe: it gives zeros and empty texts and makes Ok() false.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan data) : data_(data) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint16_t BigU16();
  ByteSpan Raw(size_t size);

  // A field of `size` bytes whose text ends at the first NUL.
  std::string Asciiz(size_t size) { return AsciizToStr(Raw(size)); }

  // A length byte and `capacity` bytes. A length beyond the field is cut to it.
  std::string Counted(size_t capacity);

  void Skip(size_t size) { Raw(size); }

  // Goes to `offset`; returns the reader, for `reader.At(kOffset).U16()`.
  ByteReader& At(size_t offset);

  size_t Position() const { return position_; }
  size_t Remaining() const { return data_.size() - position_; }
  bool Ok() const { return ok_; }

 private:
  ByteSpan data_;
  size_t position_ = 0;
  bool ok_ = true;
};

// Writes fields in turn into a block that grows as needed.
class ByteWriter {
 public:
  // Starts with `size` zero bytes, to be overwritten from the first on.
  explicit ByteWriter(size_t size = 0) : data_(size) {}

  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void BigU16(uint16_t value);
  void Raw(ByteSpan bytes);
  void Text(std::string_view text) { Raw(AsBytes(text)); }
  void Zeros(size_t count);

  // A field of `size` bytes filled up with NULs. Asciiz cuts the text so that one NUL always remains; Padded does not.
  void Asciiz(std::string_view text, size_t size) { Padded(text.substr(0, size - 1), size); }
  void Padded(std::string_view text, size_t size);

  // A length byte and `capacity` bytes; a longer text is cut.
  void Counted(std::string_view text, size_t capacity);

  // Goes to `offset`; returns the writer, for `writer.At(kOffset).U16(value)`.
  ByteWriter& At(size_t offset);

  size_t Position() const { return position_; }
  ByteSpan View() const { return data_; }
  Bytes Take() { return std::move(data_); }

 private:
  MutableByteSpan Claim(size_t size);

  Bytes data_;
  size_t position_ = 0;
};

}  // namespace qx
