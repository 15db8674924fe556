// Outbound preparation decides, for the current event, what is sent to whom.
#pragma once

namespace qx {

// Routes every waiting entry of the NetMail index, decides which systems may be called, puts the entries into one
// bundle for each system and schedules the first call. An unusable route file ends the program.
void PrepareOutboundMail();

// Prepares, then rescans and prepares again for as long as that requests a rescan, as the early end of an event does.
void PrepareUntilSettled();

}  // namespace qx
