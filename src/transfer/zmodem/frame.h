// The frames of the Zmodem family as they appear on the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/status/protocol_letter.h"
#include "foundation/text/ascii.h"

namespace qx {

// The type of a header; below zero, why there is none.
enum class Frame : int16_t {
  kKeepAlive = -5,  // a NUL from a sender that needs more time
  kError = -4,
  kLineBroken = -3,
  kTimeout = -2,
  kRqInit = 0,
  kRInit = 1,
  kSInit = 2,
  kAck = 3,
  kFile = 4,
  kSkip = 5,
  kNak = 6,
  kAbort = 7,
  kFin = 8,
  kRPos = 9,
  kData = 10,
  kEof = 11,
  kFErr = 12,
  kCrc = 13,
  kChallenge = 14,
  kCompl = 15,
  kCan = 16,  // five CAN characters
};

struct FrameHeader {
  // The last of the four bytes holds the flags ZF0.
  static constexpr uint32_t WithFlags(uint8_t flags) { return uint32_t{flags} << 24; }
  bool HasFlag(uint8_t flag) const { return (Value & WithFlags(flag)) != 0; }
  int32_t Position() const { return static_cast<int32_t>(Value); }
  // Of a ZRINIT; 0 when the receiver can stream.
  size_t BufferSize() const { return static_cast<uint16_t>(Value); }

  Frame Type = Frame::kError;
  uint32_t Value = 0;  // the four bytes, the first lowest
};

// The flags of ZRINIT and ZFILE.
inline constexpr uint8_t kCanFullDuplex = 0x01;
inline constexpr uint8_t kCanOverlapIo = 0x02;
inline constexpr uint8_t kCanCrc32 = 0x20;
inline constexpr uint8_t kConvertNewlines = 0x02;

// How a data subpacket ends.
enum class FrameEnd : uint8_t {
  kCrcE = 'h',  // the frame ends
  kCrcG = 'i',  // it goes on
  kCrcQ = 'j',  // it goes on; ZACK expected
  kCrcW = 'k',  // it ends; ZACK expected
};

enum class FrameCheck : uint8_t { kCrc16, kCrc32 };

constexpr TransferProtocolLetter ProtocolLetter(FrameCheck check) {
  return check == FrameCheck::kCrc32 ? TransferProtocolLetter::kZmodem32 : TransferProtocolLetter::kZmodem;
}

inline constexpr size_t kMaxSubpacketSize = 8192;
inline constexpr size_t kFrameHeaderSize = 5;

inline constexpr uint8_t kZPad = '*';
inline constexpr uint8_t kZDle = ascii::kCan;
inline constexpr uint8_t kZBin16 = 'A';
inline constexpr uint8_t kZHex = 'B';
inline constexpr uint8_t kZBin32 = 'C';
inline constexpr uint8_t kZRub0 = 'l';       // stands for 0x7F
inline constexpr uint8_t kZRub1 = 'm';       // stands for 0xFF
inline constexpr uint8_t kOverAndOut = 'O';  // twice: the sender's last word
inline constexpr uint8_t kRubout = ascii::kDel;
inline constexpr uint8_t kParityBit = 0x80;
// Flipped in an escaped control character.
inline constexpr uint8_t kEscapeBit = 0x40;

// Capitals are not accepted.
inline constexpr std::string_view kZHexDigits = "0123456789abcdef";

constexpr uint8_t LowSevenBits(uint8_t byte) { return byte & kRubout; }

// The check bytes of a header or a subpacket, in the order of the line.
class FrameCrc {
 public:
  explicit FrameCrc(FrameCheck check);
  FrameCrc& Add(std::span<const uint8_t> bytes);
  FrameCrc& Add(FrameEnd end);
  std::span<const uint8_t> Bytes();

 private:
  FrameCheck check_;
  uint32_t crc_;
  std::array<uint8_t, 4> bytes_{};
};

}  // namespace qx
