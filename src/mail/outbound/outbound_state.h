// The outbound state as a whole: the NetMail index, the bundle table, and the bundles and packets on disk.
#pragma once

#include <string_view>

namespace qx {

enum class OutboundAction {
  kLoad,     // Take the state over from the info caches, or request a rescan when they are stale.
  kSave,     // Write the info caches before an orderly exit, and forget the bundles.
  kRescan,   // Delete all bundles and packets and scan the NetMail folder.
  kDiscard,  // Delete all bundles and packets; a rescan has to follow.
};

// What a session sent is settled by PostSessionUpdate.
void ControlOutboundState(OutboundAction action);

enum class SummaryMode {
  kAlways,
  kWhenChanged,    // No line when the counts are those of the last one.
  kCheckEventEnd,  // Always a line; and when nothing is to be called, an event that asks for it is ended.
};

inline constexpr std::string_view kNothingToSendLine = "  No messages to send in this event";

// Logs how many bundles wait. True when there is a system to call.
bool LogOutboundSummary(SummaryMode mode);

// Whether a scheduled event runs that is to end once there is nobody left to call.
bool EventEndsWithoutMail();

// Asks the idle step to leave such an event. Does nothing in any other.
void RequestEarlyEventEnd();

}  // namespace qx
