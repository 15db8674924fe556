// Turns the static-queue entries that are due for the connected remote into entries of the send list.
#pragma once

#include <optional>

#include "foundation/status/status_line.h"
#include "mail/send/request_writer.h"

namespace qx {

// The first pass of a session, over the whole queue, which must be open. Failures are reported in `mode`.
[[nodiscard]] bool QueueFileQueueForRemote(StatusMode mode, RequestWriter& requests);

// At the end of a batch: adds what was queued or spooled since the last pass, but no requests. Gives the number of
// new send-list entries, which are the next to be read; none after a failure, which it reports.
std::optional<int> QueueNewFilesForRemote();

}  // namespace qx
