// Short names for destinations, which the operator keeps in NAMES.QX: one "name, text, address, further text" a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/address/browser_list.h"

namespace qx {

inline constexpr char kNameMacroMark = '*';

struct NameMacroEntry {
  std::string Name;
  std::string NameText;  // The recipient. "@gate/?" asks for an Internet recipient to put in place of the "?".
  NetAddress Address;    // Zone 0 for none.
  std::string FurtherText;
};

// The macro whose name is `typed` (behind a "*") when no other begins so, or else the one picked from a list of all.
// Manual entry gives `typed` as the name text, and no address.
std::optional<NameMacroEntry> NameMacroSearch(std::string_view typed, BrowseOptions options = {});

}  // namespace qx
