#include "script/commands/child_program.h"

#include "foundation/files/file_ops.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/video_mode.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "startup/exit.h"
#include "startup/semaphores.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

// What was in use before the child ran. The terminal can do without a log and a nodelist.
struct InUse {
  bool Log = LogIsOpen();
  bool Nodelist = g_nodelist.NodelistOpen;
  bool Call = ComCarrier();
};

void Release() {
  RestoreCurrentDirectory();
  DeleteAliveSemaphore();
  CloseNodelist();
  CloseLog();
  SaveScreenSlot(ScreenSlot::kChildProgram);
  ComClose();
  g_program.TerminalModeActive ? LeaveTerminalVideoMode() : LeaveMailerVideoMode();
  SetCursor({.Column = 1, .Row = 1, .Shape = CursorShape::kNormal});
  RestoreStartupScreen();
}

void TakeBack(const InUse& before) {
  TouchAliveSemaphore();
  RestoreCurrentDirectory();
  g_program.TerminalModeActive ? EnterTerminalVideoMode() : EnterMailerVideoMode();
  RestoreScreenSlot(ScreenSlot::kChildProgram);
  if (before.Log) OpenLog(/*write_header=*/false);
  if (before.Nodelist) OpenNodelist();
  if (!ComOpen()) ExitWithReason(ExitReason::kNoPort);
  // A call keeps the line settings under which it was made.
  if (!g_port.ComRateLocked && !before.Call) ComSetLine8N1(g_port.ComLockedRate);
}

}  // namespace

RunResult RunProgramDuringCall(const CommandLine& command) {
  const SavedCursor cursor;
  const InUse before;
  return RunExternalProgram(command,
                            {.BeforeHook = Release, .AfterHook = [&before] { TakeBack(before); }, .ClearScreen = true});
}

}  // namespace qx
