/*
 * Keeps a running checksum over a header or subpacket, as wide as the constructor was told, and
 * turns it into line bytes once everything has been added.
 */
#include "transfer/zmodem/frame.h"

#include "foundation/text/checksums.h"

namespace qx {

FrameCrc::FrameCrc(FrameCheck check) : check_(check), crc_(check == FrameCheck::kCrc32 ? kCrc32Start : 0) {}

FrameCrc& FrameCrc::Add(std::span<const uint8_t> bytes) {
  crc_ = check_ == FrameCheck::kCrc32 ? UpdateCrc32(crc_, bytes) : UpdateCrc16(static_cast<uint16_t>(crc_), bytes);
  return *this;
}

FrameCrc& FrameCrc::Add(FrameEnd end) { return Add(std::array{static_cast<uint8_t>(end)}); }

std::span<const uint8_t> FrameCrc::Bytes() {
  if (check_ == FrameCheck::kCrc16) {
    bytes_ = {static_cast<uint8_t>(crc_ >> 8), static_cast<uint8_t>(crc_)};
    return std::span(bytes_).first(2);
  }
  // CRC-32 goes inverted and lowest byte first; the CRC-16 above goes high byte first.
  for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(~crc_ >> (8 * i));
  return bytes_;
}

}  // namespace qx
