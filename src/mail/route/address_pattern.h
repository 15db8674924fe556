// The address patterns of the route language: *, 2:*, 2:280/*, 2:280/1.*, 2:280/1, 2:280/1. and 2:280/1.5.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/text/net_address.h"
#include "mail/route/route_format.h"

namespace qx {

struct AddressPattern {
  RouteElementType Type = RouteElementType::kAll;
  NetAddress Address;  // the parts that Type leaves open are 0

  // A node written without any point part. It comes as kNodeAndPoints, but some statements take it for the node alone.
  bool PlainNode = false;
};

// A word that lacks its zone, its net or its node takes them from `previous`. None when the word is no pattern.
std::optional<AddressPattern> ParseAddressPattern(std::string_view word, const NetAddress& previous);

}  // namespace qx
