#pragma once

#include <optional>
#include <string>

#include "mail/history/mail_history.h"
#include "mail/outbound/node_cache.h"
#include "mail/route/route_table.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {

// Decides whether the system through which a routed entry leaves may be called in the current event. The entry is
// deferred when the route file does not qualify the system, and held when the nodelist or the event's limits rule a
// call out. Immediate mail needs only a system that can be called. Returns, for the operator, why it is held.
std::optional<std::string> QualifyEntry(OutboundMsgEntry& entry, const RouteTable& routes, NodeCache& nodes,
                                        const CalledThisEvent& called);

}  // namespace qx
