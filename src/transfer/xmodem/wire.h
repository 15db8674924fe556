// The blocks and packets of the Xmodem family as they appear on the line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"
#include "transfer/support/incoming_file.h"

namespace qx {

inline constexpr uint8_t kCrcRequest = 'C';  // NAK asks for a checksum

inline constexpr size_t kBlockSize = 128;
using BlockData = std::array<uint8_t, kBlockSize>;

// Data blocks count from 1; block 0 is the header.
constexpr int64_t BlockCount(int64_t file_size) { return (file_size + int64_t{kBlockSize} - 1) / int64_t{kBlockSize}; }
constexpr int64_t BlockOffset(int64_t block) { return block < 1 ? 0 : (block - 1) * int64_t{kBlockSize}; }

// The line carries only the low eight bits of a block's number, and their complement.
constexpr uint8_t WireNumber(int64_t block) { return static_cast<uint8_t>(block); }
constexpr uint8_t Complement(uint8_t number) { return static_cast<uint8_t>(~number); }
// Of two numbers this far apart or more, nobody can tell which is ahead.
inline constexpr int kBlockNumberReach = 128;

enum class BlockCheck : uint8_t { kChecksum, kCrc };

// The one or two bytes that follow a block's data.
Bytes ComputeBlockCheck(const BlockData& data, BlockCheck check);

// `start` is SOH, or SYN for a Telink header.
Bytes EncodeBlock(uint8_t start, int64_t block, const BlockData& data, BlockCheck check);

enum class HeaderForm : uint8_t { kTelink, kSeaLink };

struct HeaderBlock {
  BlockData Encode(HeaderForm form) const;
  static HeaderBlock Decode(const BlockData& data, HeaderForm form);

  AnnouncedFile File;
  std::string Program;
  bool OverdriveOffered = false;  // SEAlink only, like the next
  bool ResyncSupported = false;
};

// SYN, the block's number in decimal, ETX and the CRC of the digits.
Bytes EncodeResyncPacket(int64_t block);

}  // namespace qx
