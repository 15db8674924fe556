/*
 * Judges each routed entry against the route file, the nodelist and the current event. Mail routed
 * to this system is first moved on, because that changes which system is judged. An entry that
 * fails stays in the index with hold flags, and only a hold by nodelist or event yields a reason
 * for the operator.
 */
#include "mail/outbound/qualification.h"

#include <optional>
#include <string>

#include "foundation/status/event_state.h"
#include "foundation/text/strings.h"
#include "line/nodelist/own_address.h"
#include "mail/outbound/route_trace.h"
#include "mail/outbound/routing.h"

namespace qx {
namespace {

// Clears the crash and immediate marks but keeps the other route flags. ReasonToHold looks at
// kImm, so it has to be asked before this runs.
void Hold(OutboundMsgEntry& entry) {
  entry.RouteFlags.Set(RouteFlag::kHold | RouteFlag::kDirect);
  entry.Attribute.Clear(MsgAttribute::kCrash);
  entry.KludgeFlags.Clear(KludgeFlag::kImm);
}

// Mail that was routed to this very system, as a hub's or a boss's is, takes the next step down.
void RoutePastOurselves(OutboundMsgEntry& entry) {
  // Read before ReplaceRouteFlags clears the hub and host flags.
  const bool by_default = entry.RouteFlags.Has(RouteFlag::kHubRoute | RouteFlag::kHostRoute);
  // Mail for 2:5/7.3 that came here by default routing goes on to 2:5/7, or to the point itself if
  // 2:5/7 is one of our own addresses.
  entry.RouteTo = by_default && !IsOwnAka(entry.Destination.Boss()) ? entry.Destination.Boss() : entry.Destination;
  ReplaceRouteFlags(entry, RouteFlag::kDirect);
  if (IsOwnAka(entry.RouteTo)) Hold(entry);
}

std::string TargetText(const OutboundMsgEntry& entry) { return "Target system " + AddressToText(entry.RouteTo); }

// What the current event has against a call, in the words of the trace.
std::optional<std::string> EventObjection(const NodeFacts& system, bool already_called) {
  const EventRecord& event = g_events.Record;
  const auto cost_text = [&system](uint16_t limit) {
    return std::to_string(limit) + " Cost=" + std::to_string(system.Cost) + "; Held";
  };
  // Both limits are inclusive. With a maximum of 10, a cost of 10 passes and 25 gives " is too
  // expensive, Max=10 Cost=25; Held". Only the first objection is reported.
  if (system.Cost > event.MaxCost) return " is too expensive, Max=" + cost_text(event.MaxCost);
  if (system.Cost < event.MinCost) return " is too 'cheap', Min=" + cost_text(event.MinCost);
  if (g_events.Has(EventFlag::kOnceOnly) && already_called) return " already called; Skipped";
  // The flag text is framed by commas, so this finds CM in first or last place too, and no longer
  // flag that merely contains it.
  const bool continuous_mail = Contains(system.FlagText, ",CM,");
  if (continuous_mail && g_events.Has(EventFlag::kNonCmOnly)) return " is CM; Skipped";
  if (!continuous_mail && g_events.Has(EventFlag::kCmOnly)) return " isn't CM; Skipped";
  return std::nullopt;
}

std::optional<std::string> ReasonToHold(const OutboundMsgEntry& entry, const NodeFacts& system,
                                        const CalledThisEvent& called) {
  // A script call is excused from the nodelist test only; the event's limits below still apply to
  // it.
  if (!system.IsCallable() && !entry.RouteFlags.Has(RouteFlag::kScriptCall)) {
    return "/2/ T:" + AddressToText(entry.RouteTo) + (system.Found ? " cannot be called" : " doesn't exist") + "; Held";
  }
  // Placed after the nodelist test and before the event's, so immediate mail escapes cost,
  // once-only and CM rules but not an uncallable system.
  if (entry.KludgeFlags.Has(KludgeFlag::kImm)) return std::nullopt;
  const std::optional<std::string> objection = EventObjection(system, called.Contains(entry.RouteTo));
  if (!objection) return std::nullopt;
  return TargetText(entry) + *objection;
}

// The reason in the words of the log, which the operator reads without the route trace.
std::string HoldReason(const NodeFacts& system) {
  if (!system.Found) return "not in the nodelist";
  if (!system.HasPhone) return "no number to dial";
  if (!system.IsCallable()) return "listed as not to be called";
  return "not called in this event";
}

}  // namespace

std::optional<std::string> QualifyEntry(OutboundMsgEntry& entry, const RouteTable& routes, NodeCache& nodes,
                                        const CalledThisEvent& called) {
  if (IsOwnAka(entry.RouteTo)) RoutePastOurselves(entry);
  TraceRouteResult(entry, TraceStage::kRouted);

  const NodeFacts& system = nodes.LookupNodeCached(entry.RouteTo);
  // Immediate mail is qualified before the route file's statements for the system are applied.
  if (entry.KludgeFlags.Has(KludgeFlag::kImm)) entry.RouteFlags.Set(RouteFlag::kQualified);
  routes.ApplySystemStatements(entry, system.FlagText);

  std::optional<std::string> held;
  // Held stays empty here, so mail that the route file leaves unqualified shows only in the trace.
  // Adding kAwaitingPickup also defers the entry, which a plain Hold does not.
  if (!entry.RouteFlags.Has(RouteFlag::kQualified)) {
    TraceRoute(entry, TargetText(entry) + " hasn't been qualified; Skipped");
    Hold(entry);
    entry.RouteFlags.Set(kAwaitingPickup);
  } else if (const std::optional<std::string> reason = ReasonToHold(entry, system, called)) {
    TraceRoute(entry, *reason);
    Hold(entry);
    held = HoldReason(system);
  }
  TraceRouteResult(entry, TraceStage::kFinal);
  return held;
}

}  // namespace qx
