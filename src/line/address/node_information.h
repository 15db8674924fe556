#pragma once

#include <cstdint>

#include "foundation/text/net_address.h"

namespace qx {

// Whether the boss node stands in for a point that is not listed.
enum class BossFallback : bool { kNo, kYes };
// Whether Enter chooses what is on show.
enum class AllowSelect : bool { kNo, kYes };

enum class NodeInfoResult : uint8_t { kClosed, kSelected, kNotListed };

// Shows what the nodelist says about an address, or that it says nothing, until the operator closes the window. An
// Alt-Q that closes it is left waiting for the caller.
NodeInfoResult ShowNodeInformation(const NetAddress& address, BossFallback fallback,
                                   AllowSelect select = AllowSelect::kNo);

}  // namespace qx
