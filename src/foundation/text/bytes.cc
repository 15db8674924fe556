#include "foundation/text/bytes.h"

#include <algorithm>

namespace qx {

std::string AsciizToStr(ByteSpan field) {
  const std::string_view text = AsText(field);
  return std::string(text.substr(0, text.find('\0')));
}

ByteSpan ByteReader::Raw(size_t size) {
  if (size > Remaining()) {
    ok_ = false;
    position_ = data_.size();
    return {};
  }
  position_ += size;
  return data_.subspan(position_ - size, size);
}

uint8_t ByteReader::U8() {
  const ByteSpan field = Raw(1);
  return field.empty() ? 0 : field[0];
}

uint16_t ByteReader::U16() {
  const ByteSpan field = Raw(2);
  return field.empty() ? 0 : field[0] | field[1] << 8;
}

uint32_t ByteReader::U32() {
  const ByteSpan field = Raw(4);
  return field.empty() ? 0 : field[0] | field[1] << 8 | field[2] << 16 | uint32_t{field[3]} << 24;
}

uint16_t ByteReader::BigU16() {
  const ByteSpan field = Raw(2);
  return field.empty() ? 0 : field[0] << 8 | field[1];
}

std::string ByteReader::Counted(size_t capacity) {
  const size_t length = U8();
  return std::string(AsText(Raw(capacity)).substr(0, length));
}

ByteReader& ByteReader::At(size_t offset) {
  position_ = 0;
  Skip(offset);
  return *this;
}

MutableByteSpan ByteWriter::Claim(size_t size) {
  position_ += size;
  if (position_ > data_.size()) data_.resize(position_);
  return MutableByteSpan(data_).subspan(position_ - size, size);
}

void ByteWriter::U8(uint8_t value) { Claim(1)[0] = value; }

void ByteWriter::U16(uint16_t value) {
  const MutableByteSpan field = Claim(2);
  field[0] = value & 0xFF;
  field[1] = value >> 8;
}

void ByteWriter::U32(uint32_t value) {
  U16(value & 0xFFFF);
  U16(value >> 16);
}

void ByteWriter::BigU16(uint16_t value) {
  U8(value >> 8);
  U8(value & 0xFF);
}

void ByteWriter::Raw(ByteSpan bytes) { std::ranges::copy(bytes, Claim(bytes.size()).begin()); }

void ByteWriter::Zeros(size_t count) { std::ranges::fill(Claim(count), 0); }

void ByteWriter::Padded(std::string_view text, size_t size) {
  text = text.substr(0, size);
  Text(text);
  Zeros(size - text.size());
}

void ByteWriter::Counted(std::string_view text, size_t capacity) {
  U8(std::min(text.size(), capacity));
  Padded(text, capacity);
}

ByteWriter& ByteWriter::At(size_t offset) {
  position_ = 0;
  Claim(offset);
  return *this;
}

}  // namespace qx
