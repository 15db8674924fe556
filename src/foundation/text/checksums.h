#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/bytes.h"

namespace qx {

// Runs the CRC-16 register (polynomial 0x1021, high bit first) over `data`. No conditioning at either end.
uint16_t UpdateCrc16(uint16_t crc, ByteSpan data);
inline uint16_t Crc16Of(ByteSpan data) { return UpdateCrc16(0, data); }

inline constexpr uint32_t kCrc32Start = 0xFFFFFFFF;

// Runs the CRC-32 register (reflected polynomial 0xEDB88320) over `data`.
uint32_t UpdateCrc32(uint32_t crc, ByteSpan data);

// NOT inverted at the end: the stored files hold this complement of the usual CRC-32.
inline uint32_t Crc32Of(ByteSpan data) { return UpdateCrc32(kCrc32Start, data); }

// The MD5 digest (RFC 1321) as 32 upper-case hexadecimal digits.
std::string Md5HexDigest(ByteSpan data);

}  // namespace qx
