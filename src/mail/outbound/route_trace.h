// With the start-up option RDEBUG every decision about an entry is logged.
#pragma once

#include <string_view>

#include "mail/store/outbound_msg_entry.h"

namespace qx {

// The mark that a line carries.
enum class TraceStage { kRouting = 1, kRouted = 2, kFinal = 3 };

// The text, behind the entry's name.
void TraceRoute(const OutboundMsgEntry& entry, std::string_view text);

// The entry's origin and destination, and then the reason.
void TraceRouteDecision(const OutboundMsgEntry& entry, TraceStage stage, std::string_view reason = {});

// The entry's origin and destination, and the system through which it leaves.
void TraceRouteResult(const OutboundMsgEntry& entry, TraceStage stage);

}  // namespace qx
