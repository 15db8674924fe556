// Closing the books after a call.
#pragma once

#include <cstdint>

#include "mail/history/mail_history.h"

namespace qx {

// Logs the remote's address, the duration, the cost and, unless it is 0, the throughput. Every minute begun counts.
// Returns the cost, for the history.
uint16_t LogSessionCost(CallDirection direction, int32_t seconds, int32_t cps);

// Adds the session's transfer totals to today's call statistics.
void AddSessionToDailyStats();

// The same, with the session itself as completed or failed; and saves the statistics.
void CountSessionInStatistics(bool completed);

// Writes the last-call record and the history record, unless the remote's address is unknown.
void WriteSessionHistory(CallDirection direction, int32_t seconds, uint16_t cost, bool done_for_event);

bool FilesArrived();
// Compressed mail, or any file when the configuration counts that as mail.
bool NewMailArrived();
// Touches the mail-received semaphore when what arrived calls for it.
void AnnounceReceivedFiles();

// Closes the session window, waits for the line to fall silent, for five seconds at most, and hangs up.
void FinishSessionLine();

}  // namespace qx
