// What the operator can do to bundles, by slot. Each shows its failures, and none leaves a bundle open.
#pragma once

#include <optional>
#include <string>

#include "foundation/text/net_address.h"
#include "mail/outbound/bundle_table.h"
#include "mail/outbound/bundling.h"

namespace qx {

struct BundleDestination {
  NetAddress Address;
  std::string Script;  // its base name; empty for a plain call
};

// Shows why the last operation on a bundle failed, and closes it. Returns false.
bool ReportBundleFailure();

// For kHold or kPriority, which displace each other.
void ToggleBundleStatus(int slot, BundleStatus bit);

// Ends hold and priority, and gives a bundle that was given up a fresh start.
void ClearBundleStatus(int slot);

// These two add to the system's bundle, creating it if need be, and make it due to be called. They return its slot;
// none when no bundle could be had. One that cannot be written ends the program.
std::optional<int> ForcePollBundle(const BundleDestination& destination);
std::optional<int> SendMailBundle(const BundleDestination& destination, MessageSelection selection);

// Deletes the bundle; its messages are routed again at the next preparation.
void UnpackBundle(int slot);

[[nodiscard]] bool ChangeBundleDestination(int slot, const BundleDestination& destination);

}  // namespace qx
