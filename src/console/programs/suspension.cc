/*
 * Hands the station to a child program and takes it back. Callers use SuspendMailerForChild, the
 * child, ResumeMailerAfterChild and ExitIfPortLost in that order; CatchUpAfterChild comes after
 * these, since it may free the modem and needs the port for that.
 */
#include "console/programs/suspension.h"

#include "console/programs/loop_requests.h"
#include "foundation/files/file_ops.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_slots.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "line/watch/station_release.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {

void SuspendMailerForChild() {
  DeleteInSessionSemaphore();
  ComClose();
  ReleaseStation();
  MoveCursorBelowBanner();
  g_main_screen.FlagWordsEnabled = false;
}

void ResumeMailerAfterChild() {
  RestoreCurrentDirectory();
  if (ComOpen() && !g_port.ComRateLocked) ComSetLine8N1(g_port.ComCurrentRate);
  ReclaimStation();
  RequestModemInit();
  g_main_screen.FlagWordsEnabled = true;
}

void ExitIfPortLost() {
  if (!ComIsOpen()) ExitWithReason(ExitReason::kNoPort);
}

Rescan CatchUpAfterChild(Rescan wanted) {
  // The order matters: the refreshed flags decide whether RequestRescanAtNextCheck accepts the
  // request, and the forced check then acts on it.
  RefreshSemaphoreFlags({.CheckFreeze = true});
  if (wanted == Rescan::kYes) RequestRescanAtNextCheck();
  CheckExternalSemaphores({.Force = true});
  if (g_pending.AnyScanPending()) return Rescan::kYes;
  ModemUnbusy();
  return Rescan::kNo;
}

}  // namespace qx
