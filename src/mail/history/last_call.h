// LASTCALL.QX: the last inbound and outbound call, which the main screen shows, and the call statistics. Failures are
// logged, and the program goes on.
#pragma once

#include <string_view>

#include "foundation/status/call_statistics.h"
#include "foundation/text/net_address.h"
#include "mail/history/mail_history.h"

namespace qx {

// Stores and shows a call that has just ended.
void WriteLastCallRecord(CallDirection direction, std::string_view system_name, std::string_view location,
                         const NetAddress& address);

// At start-up: shows both calls and loads g_statistics.
void LoadLastCallInfo();

void SaveCallStatistics();

// Starts a new day in g_statistics when the date has changed. Call it before counting or showing.
void RollCallStatistics();

}  // namespace qx
