/*
 * Chooses the system through which each entry leaves and records it in RouteTo and the route
 * flags. EntryRouter tries the message's own attributes first, then the route file, then a default
 * through hub or host. Where the destination cannot take the mail itself, it searches the nodelist
 * upwards for a system that can. All lookups go through the shared node cache. Whether the chosen
 * system may be called in this event is left to QualifyEntry.
 */
#include "mail/outbound/routing.h"

#include <algorithm>
#include <string_view>

#include "line/nodelist/own_address.h"
#include "mail/outbound/route_trace.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

// If none of these is set after the route file has been applied, RouteByDefault decides.
constexpr Flags<RouteFlag> kDecidedByRouteFile =
    RouteFlag::kDirect | RouteFlag::kNoRoute | RouteFlag::kRouteToGiven | RouteFlag::kRouteFiles;

NetAddress HostOf(const NetAddress& address) { return {address.Zone, address.Net, 0, 0}; }

// Zone and net must both match: with our address 2:240/5, 2:240/77 is in our net and 1:240/77 is
// not. Table entries with net 0 are passed over.
bool InOwnNet(const NetAddress& address) {
  return std::ranges::any_of(g_system.AkaTable, [&](const NetAddress& own) {
    return own.Net != 0 && own.Zone == address.Zone && own.Net == address.Net;
  });
}

// Where the search for an uplink begins.
enum class FirstUplink {
  kListedBoss,  // The system that the destination's nodelist entry names, if it does.
  kByAddress,   // A point's node; a node's host.
};

// The routing of one entry.
class EntryRouter {
 public:
  EntryRouter(OutboundMsgEntry& entry, const RouteTable& routes, NodeCache& nodes)
      : entry_(entry), routes_(routes), nodes_(nodes), destination_(nodes.LookupNodeCached(entry.Destination)) {}

  void Route();

 private:
  void RouteDirectMail();
  void RouteCrashMail();
  void RouteDirectOrToUplink();
  void RouteByRouteFile();
  void RouteByDefault();
  void RouteUnrouted();

  const NodeFacts* FindUplink(FirstUplink first);
  const NodeFacts& DefaultUplink();

  void GoDirect();
  void Trace(std::string_view reason) const { TraceRouteDecision(entry_, TraceStage::kRouting, reason); }
  bool IsForPoint() const { return entry_.Destination.Point != 0; }
  bool HasAttach() const { return entry_.Attribute.Has(MsgAttribute::kFileAttached); }

  OutboundMsgEntry& entry_;
  const RouteTable& routes_;
  NodeCache& nodes_;
  // Refers into the node cache and stays valid while the searches below add further addresses to
  // it.
  const NodeFacts& destination_;
};

// The order of the tests is the order of precedence: pickup beats requests, requests beat direct,
// and direct beats crash and immediate. RouteTo starts as the destination's node and keeps that
// value where a branch finds nothing better.
void EntryRouter::Route() {
  entry_.RouteTo = entry_.Destination.Boss();
  if (entry_.Attribute.Has(MsgAttribute::kHoldForPickup)) {
    entry_.RouteTo = entry_.Destination;
    entry_.RouteFlags.Set(kAwaitingPickup);
  } else if (entry_.Attribute.Has(kRequestAttributes) || entry_.RouteFlags.Has(RouteFlag::kQueueItem)) {
    GoDirect();
    Trace("; Must go direct");
  } else if (entry_.KludgeFlags.Has(KludgeFlag::kDir)) {
    RouteDirectMail();
  } else if (entry_.Attribute.Has(MsgAttribute::kCrash) || entry_.KludgeFlags.Has(KludgeFlag::kImm)) {
    RouteCrashMail();
  } else {
    RouteByRouteFile();
  }
}

void EntryRouter::RouteDirectMail() {
  if (IsForPoint() && destination_.HasPhone) {
    entry_.RouteTo = entry_.Destination;
  } else {
    RouteDirectOrToUplink();
  }
}

// A point's crash mail goes to the nearest callable system above it, even if the point is listed
// with a number. An unlisted point without such an uplink keeps the node that Route has set,
// without kDirect.
void EntryRouter::RouteCrashMail() {
  if (!IsForPoint()) {
    RouteDirectOrToUplink();
  } else if (const NodeFacts* uplink = FindUplink(FirstUplink::kByAddress)) {
    entry_.RouteTo = uplink->Address.Boss();
  } else if (destination_.Found) {
    GoDirect();
  }
}

void EntryRouter::RouteDirectOrToUplink() {
  // A detour is taken only for a destination that is uncallable but not down, and never for a
  // message with an attached file.
  if (!destination_.IsCallable() && !destination_.IsDown() && !HasAttach()) {
    if (const NodeFacts* uplink = FindUplink(FirstUplink::kListedBoss)) {
      entry_.RouteTo = uplink->Address.Boss();
      return;
    }
  }
  GoDirect();
  Trace(destination_.IsDown() ? "; Must go direct (Destination is \"Down\")" : "; Must go direct");
}

void EntryRouter::RouteByRouteFile() {
  routes_.RouteMessage(entry_, destination_.FlagText);
  // Mail that neither comes from one of our addresses nor is marked local needs permission to be
  // forwarded. Without it, what the route file chose is overwritten and the entry waits for its
  // destination to call.
  if (!entry_.RouteFlags.Has(RouteFlag::kForwardAllowed) && !IsOwnAka(entry_.Origin) &&
      !entry_.Attribute.Has(MsgAttribute::kLocal)) {
    Trace("; NoForward");
    entry_.RouteTo = entry_.Destination;
    ReplaceRouteFlags(entry_, kAwaitingPickup);
  } else if (!entry_.RouteFlags.Has(kDecidedByRouteFile)) {
    RouteByDefault();
  } else if (entry_.RouteFlags.Has(RouteFlag::kNoRoute)) {
    RouteUnrouted();
  }
}

void EntryRouter::RouteByDefault() {
  // Attached files and mail for a system that is down take no default route; they are addressed to
  // the destination's node.
  if (HasAttach() || destination_.IsDown()) {
    Trace("; No default routing");
    entry_.RouteTo = entry_.Destination.Boss();
    ReplaceRouteFlags(entry_, RouteFlag::kDirect);
    return;
  }
  // A hub or host route that is already set is kept. Otherwise our own net goes by hub and any
  // other net by host.
  if (!entry_.RouteFlags.Has(RouteFlag::kHubRoute | RouteFlag::kHostRoute)) {
    entry_.RouteFlags.Set(InOwnNet(entry_.Destination) ? RouteFlag::kHubRoute : RouteFlag::kHostRoute);
  }
  // A hub, a host or anything higher has no hub above it that could take its mail.
  if (entry_.RouteFlags.Has(RouteFlag::kHubRoute) &&
      (destination_.IsHostOrAbove() || destination_.Type == NodeType::kHub)) {
    Trace("; HUB-ROUTE cannot be applied");
    GoDirect();
    return;
  }
  const NodeFacts& uplink = DefaultUplink();
  // Only a number is asked for, not IsCallable; an uplink that is down, private or on hold is
  // dealt with in QualifyEntry.
  if (uplink.HasPhone && !uplink.IsZoneOrRegion()) {
    entry_.RouteTo = uplink.Address;
  } else {
    Trace("; No useable default route");
    GoDirect();
  }
}

// NO-ROUTE: the destination itself where it can be called, else the nearest system above it.
void EntryRouter::RouteUnrouted() {
  // For 2:5/7.3 with RouteTo 2:5/7 the points differ, so the search starts at the node by address.
  // For a destination that is no point, and a RouteTo without one, it starts at the listed boss.
  const bool names_destination = entry_.RouteTo.Point == entry_.Destination.Point;
  if (!(names_destination && destination_.IsCallable()) && !destination_.IsDown()) {
    if (const NodeFacts* uplink = FindUplink(names_destination ? FirstUplink::kListedBoss : FirstUplink::kByAddress)) {
      entry_.RouteTo = uplink->Address;
      return;
    }
  }
  entry_.RouteTo = entry_.Destination;
  ReplaceRouteFlags(entry_, RouteFlag::kDirect);
}

// A callable system at most two steps above the destination; never a zone or region coordinator.
const NodeFacts* EntryRouter::FindUplink(FirstUplink first) {
  const auto usable = [this](const NetAddress& address) -> const NodeFacts* {
    const NodeFacts& node = nodes_.LookupNodeCached(address);
    return node.IsCallable() && !node.IsZoneOrRegion() ? &node : nullptr;
  };

  NetAddress candidate = IsForPoint() ? entry_.Destination.Boss() : HostOf(entry_.Destination);
  if (first == FirstUplink::kListedBoss && destination_.Boss.Net != 0) candidate = destination_.Boss;
  if (const NodeFacts* uplink = usable(candidate)) return uplink;

  const NodeFacts& refused = nodes_.LookupNodeCached(candidate);
  // Node 0 is already the host, and above a host there are only coordinators, so the search ends.
  if (candidate.Node == 0 || refused.IsHostOrAbove()) return nullptr;
  if (IsForPoint() && refused.Found) return refused.Boss.Net != 0 ? usable(refused.Boss) : nullptr;
  return usable(HostOf(entry_.Destination));
}

const NodeFacts& EntryRouter::DefaultUplink() {
  const NodeFacts& node = nodes_.LookupNodeCached(entry_.Destination.Boss());
  if (node.Found && entry_.RouteFlags.Has(RouteFlag::kHubRoute)) {
    // Reached for a point whose node is itself a hub; a hub as destination was turned away in
    // RouteByDefault.
    if (node.Type == NodeType::kHub) return node;
    const NodeFacts& hub = nodes_.LookupNodeCached(node.Boss);
    // A boss with node number 0 is returned even without a number, since it is a host and not a
    // hub that could be bypassed. A hub without a number is passed over in favour of the host.
    if (hub.HasPhone || node.Boss.Node == 0) return hub;
  }
  return nodes_.LookupNodeCached(HostOf(entry_.Destination));
}

void EntryRouter::GoDirect() {
  entry_.RouteTo = entry_.Destination;
  entry_.RouteFlags.Set(RouteFlag::kDirect);
}

}  // namespace

void RouteEntry(OutboundMsgEntry& entry, const RouteTable& routes, NodeCache& nodes) {
  TraceRouteDecision(entry, TraceStage::kRouting);
  // A poll keeps the RouteTo it came with; it is only traced.
  if (!entry.IsPoll()) EntryRouter(entry, routes, nodes).Route();
  TraceRouteResult(entry, TraceStage::kRouting);
}

void ReplaceRouteFlags(OutboundMsgEntry& entry, Flags<RouteFlag> flags) {
  // The mask saves these two flags from the old set before everything else is replaced.
  entry.RouteFlags = flags | (entry.RouteFlags & (RouteFlag::kInBundle | RouteFlag::kHeaderChanged));
}

}  // namespace qx
