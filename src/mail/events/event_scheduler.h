// Starts and ends the events of EVENT.QX. The result is in g_events.
#pragma once

#include "foundation/status/event_state.h"
#include "startup/event_settings.h"

namespace qx {

// Computes the schedule afresh and starts the current event. An exit event, or a file that cannot be used, ends the
// program.
void RunEventScheduler();

// Ends the current event early and starts the one below it. Does nothing to the default.
void EndCurrentEvent();

// Whole minutes until users, and file requests, stop being allowed: 0 when past, a week when not within a week.
struct MinutesLeft {
  int Users = 0;
  int Requests = 0;
};
MinutesLeft GetMinutesToNoUsersNoReq();

}  // namespace qx
