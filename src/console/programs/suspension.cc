#include "console/programs/suspension.h"

#include "console/programs/loop_requests.h"
#include "foundation/files/file_ops.h"
#include "foundation/log/log.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/video_mode.h"
#include "line/modem/modem_commands.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {

void SuspendMailerForChild() {
  DeleteInSessionSemaphore();
  DeleteAliveSemaphore();
  CloseNodelist();
  CloseLog();
  SaveScreenSlot(ScreenSlot::kChildProgram);
  ComClose();
  LeaveMailerVideoMode();
  MoveCursorBelowBanner();
  RestoreStartupScreen();
  g_main_screen.FlagWordsEnabled = false;
}

void ResumeMailerAfterChild() {
  TouchAliveSemaphore();
  RestoreCurrentDirectory();
  EnterMailerVideoMode();
  SetCursorShape(CursorShape::kHidden);
  if (ComOpen() && !g_port.ComRateLocked) ComSetLine8N1(g_port.ComCurrentRate);
  RestoreScreenSlot(ScreenSlot::kChildProgram);
  OpenLog(/*write_header=*/false);
  OpenNodelist();
  RequestModemInit();
  g_main_screen.FlagWordsEnabled = true;
}

void ExitIfPortLost() {
  if (!ComIsOpen()) ExitWithReason(ExitReason::kNoPort);
}

Rescan CatchUpAfterChild(Rescan wanted) {
  RefreshSemaphoreFlags({.CheckFreeze = true});
  if (wanted == Rescan::kYes) RequestRescanAtNextCheck();
  CheckExternalSemaphores({.Force = true});
  if (g_pending.AnyScanPending()) return Rescan::kYes;
  ModemUnbusy();
  return Rescan::kNo;
}

}  // namespace qx
