#pragma once

#include <cstdint>
#include <optional>

#include "mail/queue/file_queue_entry.h"

namespace qx {

// Which of the chooser's items can be changed. The others are shown, and their bits kept.
enum class StatusChoices : uint8_t { kAll, kNoErase, kPriorityOnly };

// Lets the operator edit priority, hold, lock and erasing of a static-queue status; none after Esc. An Alt-Q that ends
// it is left waiting for the caller.
std::optional<Flags<FileQueueStatus>> ChooseQueueStatus(Flags<FileQueueStatus> status, StatusChoices choices);

}  // namespace qx
