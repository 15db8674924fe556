// Packing the mail that waits for a remote into the send list of its session.
#pragma once

#include "foundation/status/status_line.h"
#include "mail/send/request_writer.h"

namespace qx {

enum class PackScope {
  kExistingBundles,  // We called: only what the preparation bundled.
  kAllWaitingMail,   // The remote called: held and deferred mail too.
};

// Fills the send list with what waits for the remote's addresses: a packet for each bundle, the attached files, the
// request list, and the due entries of the static queue, which stays open for the session. A message that has vanished
// or changed since the scan is skipped. Any other failure is reported in `mode` and leaves no send list.
[[nodiscard]] bool PackMailForRemote(StatusMode mode, PackScope scope, RequestForm form = RequestForm::kText);

}  // namespace qx
