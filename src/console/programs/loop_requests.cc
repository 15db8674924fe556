/*
 * Records requests in semaphores and timer fields for the main loop to act on later, doing none of
 * the work itself.
 */
#include "console/programs/loop_requests.h"

#include "foundation/status/loop_state.h"
#include "startup/semaphores.h"

namespace qx {

void RequestRescanOfAllTasks() { TouchRescanSemaphores({.SkipNetmailDir = true, .KeepTimes = true}); }

void RequestRescanAtNextCheck() {
  if (!g_semaphores.NoScanActive) g_semaphores.RescanPending = true;
}

void RequestModemInit() { g_loop_timers.ModemInitDeadline = SetDeadline(0); }

void ForceModemInit(ModemInit kind) {
  RequestModemInit();
  g_loop_timers.ShowIdleAfterInit = true;
  // A plain request does not take back a full one that is still pending.
  if (kind == ModemInit::kFull) g_loop_timers.FullModemInit = true;
}

}  // namespace qx
