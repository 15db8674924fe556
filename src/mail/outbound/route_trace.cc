/*
 * Builds the trace lines of routing and qualification, each led by a tag for its entry; the more
 * detailed functions end in TraceRoute, and nothing is shown without RDebug.
 */
#include "mail/outbound/route_trace.h"

#include <string>

#include "foundation/status/status_line.h"
#include "startup/config/options.h"

namespace qx {
namespace {

std::string RouteTraceTag(const OutboundMsgEntry& entry) {
  // Tested before IsPoll, so a queue item gets the STQ tag in any case.
  if (entry.RouteFlags.Has(RouteFlag::kQueueItem)) return "- STQ: ";
  if (entry.IsPoll()) return "- Poll: ";
  return "- Msg " + std::to_string(entry.Number) + ": ";
}

}  // namespace

void TraceRoute(const OutboundMsgEntry& entry, std::string_view text) {
  if (g_options.RDebug) ShowStatus(StatusMode::kActivity, RouteTraceTag(entry) + std::string(text));
}

void TraceRouteDecision(const OutboundMsgEntry& entry, TraceStage stage, std::string_view reason) {
  // TraceRoute checks the option again; returning here spares building the text for every entry.
  if (!g_options.RDebug) return;
  TraceRoute(entry, "/" + std::to_string(static_cast<int>(stage)) + "/ F:" + AddressToText(entry.Origin) +
                        " T:" + AddressToText(entry.Destination) + std::string(reason));
}

void TraceRouteResult(const OutboundMsgEntry& entry, TraceStage stage) {
  if (g_options.RDebug) TraceRouteDecision(entry, stage, " V:" + AddressToText(entry.RouteTo));
}

}  // namespace qx
