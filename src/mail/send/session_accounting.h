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

// Closes the session window, waits for the line to fall silent, for five seconds at most, and hangs up.
void FinishSessionLine();

}  // namespace qx
