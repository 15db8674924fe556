#pragma once

#include "mail/outbound/node_cache.h"
#include "mail/route/route_table.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {

// The marks of mail that goes nowhere unless its destination calls.
inline constexpr Flags<RouteFlag> kAwaitingPickup = RouteFlag::kDeferred | RouteFlag::kDirect | RouteFlag::kHold;

// Finds the system through which an entry leaves. The message's own attributes come first, then the route file, then
// the hub or host that the nodelist gives for the destination.
void RouteEntry(OutboundMsgEntry& entry, const RouteTable& routes, NodeCache& nodes);

// Replaces all that routing has decided. What says where the entry stands is kept: without kInBundle it would be
// bundled, and sent, a second time.
void ReplaceRouteFlags(OutboundMsgEntry& entry, Flags<RouteFlag> flags);

}  // namespace qx
