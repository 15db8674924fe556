// The subpacket behind ZFILE: the name, a NUL, then the length in decimal and the date in octal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "transfer/support/incoming_file.h"

namespace qx {

std::string EncodeFileInformation(const AnnouncedFile& file);

// What is missing or makes no sense reads as 0. The date is made even, as file dates are.
AnnouncedFile DecodeFileInformation(std::span<const uint8_t> block);

}  // namespace qx
