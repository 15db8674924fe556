#pragma once

#include <string>
#include <string_view>

#include "foundation/text/net_address.h"

namespace qx {

// Puts in front of an abbreviated address what it leaves out: from the base 2:280/1, ".5" becomes "2:280/1.5", "5"
// becomes "2:280/5" and "281/5" becomes "2:281/5". The result is cut to the length of the longest address.
std::string ExpandPartialAddress(const NetAddress& base, std::string_view text);

}  // namespace qx
