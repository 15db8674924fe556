// Puts entries of the NetMail index into bundles. An entry that is in a bundle is marked so and never added again.
#pragma once

#include <optional>

#include "foundation/text/net_address.h"

namespace qx {

class RouteTable;

// Bundles all routed entries by the system through which they leave, until the operator presses Alt-Q. A system whose
// bundle cannot be written is logged, and its mail is left for the next preparation.
void BundleRoutedMail(const RouteTable& routes);

// Bundles everything that still waits for a connected remote, held mail too. The bundle is put on hold. The caller
// holds the scan semaphore.
[[nodiscard]] bool BundleMessagesForSession(const NetAddress& address);

// Immediate mail is always taken.
enum class MessageSelection { kCrash, kCrashAndNormal, kAll };

struct BundledMessages {
  int Added = 0;
  bool Mail = false;
  bool Files = false;
  bool Requests = false;
};

// Appends the waiting mail routed to the address to the active bundle, whose header the caller then writes. None when
// the bundle could not be written.
std::optional<BundledMessages> BundleMessagesForAddress(const NetAddress& address, MessageSelection selection);

// Deletes the active bundle and releases its messages for the next preparation. Fails, and changes nothing, when the
// bundle cannot be read.
[[nodiscard]] bool UnpackActiveBundle();

}  // namespace qx
