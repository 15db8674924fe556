// How an entry of the static queue is shown.
#pragma once

#include <string>
#include <string_view>

#include "console/queue/queue_manager.h"

namespace qx {

inline constexpr std::string_view kQueueHeading = " Status             Destination             File";

// Its line in the list.
std::string FormatQueueLine(const QueueListRecord& record);

// A window with all that is known of the entry and its system, until Esc.
void ShowQueueEntryDetails(const FileQueueEntry& entry);

}  // namespace qx
