#pragma once

#include <span>

#include "mail/send/send_list.h"
#include "mail/send/settled_files.h"

namespace qx {

// What became of the session's share of the static queue.
struct QueueSettlement {
  bool RequestListSent = false;
  bool AllFilesSent = true;
  bool EntriesLocked = false;
  bool Failed = false;  // The queue could not be read or written, which was reported; later entries are untouched.
};

// Finishes the queue entries that the send list shows as done, and locks those whose file could not be read.
QueueSettlement SettleQueueEntries(std::span<const SendListEntry> send_list_entries, const SettledFiles& files);

}  // namespace qx
