#include "line/watch/station_release.h"

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/video_mode.h"
#include "line/nodelist/nodelist.h"
#include "platform/screen.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// The terminal can do without a log and a nodelist, and file requests are served with the nodelist closed.
struct ToReopen {
  bool Log = false;
  bool Nodelist = false;
};
ToReopen g_to_reopen;

}  // namespace

void ReleaseStation() {
  g_to_reopen = {.Log = LogIsOpen() || !g_program.TerminalModeActive, .Nodelist = g_nodelist.NodelistOpen};
  DeleteAliveSemaphore();
  // The child may be one that compiles the nodelist or trims the log.
  CloseNodelist();
  CloseLog();
  SaveScreenSlot(ScreenSlot::kChildProgram);
  g_program.TerminalModeActive ? LeaveTerminalVideoMode() : LeaveMailerVideoMode();
  RestoreStartupScreen();
}

void ReclaimStation() {
  TouchAliveSemaphore();
  g_program.TerminalModeActive ? EnterTerminalVideoMode() : EnterMailerVideoMode();
  SetCursorShape(CursorShape::kHidden);
  RestoreScreenSlot(ScreenSlot::kChildProgram);
  if (g_to_reopen.Log) OpenLog(/*write_header=*/false);
  if (g_to_reopen.Nodelist) OpenNodelist();
}

}  // namespace qx
