#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// What a distributed nodelist says of itself: its first line ends with " : " and the CRC-16 of the rest of the file,
// in decimal, so that a damaged or cut copy can be told from a whole one.
struct ListCrc {
  uint16_t Stated = 0;
  uint16_t Found = 0;  // over every byte from the second line on, without an end-of-file mark (^Z) at the end

  [[nodiscard]] bool Matches() const { return Stated == Found; }
};

// None when the first line states no CRC (private lists, point lists, and lists made by hand), and after a read
// failure, whose reason is in LastKesError.
std::optional<ListCrc> CheckListCrc(std::string_view path);

}  // namespace qx
