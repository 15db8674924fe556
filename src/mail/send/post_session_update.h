// Settles what the send list says was sent. Only here do messages and queue entries count as delivered, so whatever
// goes wrong before leads to a second delivery at worst.
#pragma once

namespace qx {

enum class AfterUpdate {
  kPrepare,  // Prepare the outbound again if the session changed it, else refresh the summary.
  kExit,     // The program is about to end.
};

// Finishes or locks queue entries, marks or deletes sent messages, removes or truncates the files that ask for it and
// that nothing else needs, and cancels the bundle records. Does nothing without a send list.
void PostSessionUpdate(AfterUpdate after);

// For the pack of the static queue: settles only the queue entries on the send list, and their files.
void SettleExpiredQueueEntries();

}  // namespace qx
