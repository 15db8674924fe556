#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"

namespace qx {

// A network address, zone:net/node.point.
struct NetAddress {
  static constexpr size_t kSize = 8;

  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;

  // The node that a point belongs to; a node itself.
  NetAddress Boss() const { return {Zone, Net, Node, 0}; }

  // Four words, in the order of the fields.
  void Encode(ByteWriter& out) const;
  static NetAddress Decode(ByteReader& in);

  auto operator<=>(const NetAddress&) const = default;
};

// The point is left out when it is 0.
std::string AddressToText(const NetAddress& address);

// Reads [zone:]net/node[.point][@domain] into `address`. A zone or point that is written but is no valid number keeps
// its old value; without a valid net and node the result is false and both are 0.
bool ParseAddressText(std::string_view text, NetAddress& address, uint16_t default_zone);

// The same, starting from an empty address.
std::optional<NetAddress> ParseAddress(std::string_view text, uint16_t default_zone);

}  // namespace qx
