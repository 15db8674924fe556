#pragma once

#include <optional>
#include <string_view>

#include "foundation/text/net_address.h"
#include "line/address/browser_list.h"

namespace qx {

// Lets the operator walk the nodelist with Left and Right, and returns the address chosen. The "?" in the pattern says
// where to begin: "?:" with the zones, "2:?" with the nets of a zone, "2:280/?" with the nodes of a net, "2:280/1.?"
// with the points of a node. A pattern without a zone lies in that of the main address; one without "?" gives none.
std::optional<NetAddress> BrowseNodelist(std::string_view pattern, BrowseOptions options = {});

}  // namespace qx
