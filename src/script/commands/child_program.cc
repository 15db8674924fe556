/*
 * Gives up the port and the station around an external program and takes them back afterwards,
 * through the two hooks of RunExternalProgram. The line settings are applied again only if the
 * rate is not locked and no call was up.
 */
#include "script/commands/child_program.h"

#include "foundation/files/file_ops.h"
#include "line/port/port.h"
#include "line/watch/station_release.h"
#include "startup/exit.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

void ScriptExecBefore() {
  RestoreCurrentDirectory();
  ComClose();
  ReleaseStation();
}

void ScriptExecAfter(bool call_was_up) {
  RestoreCurrentDirectory();
  ReclaimStation();
  if (!ComOpen()) ExitWithReason(ExitReason::kNoPort);
  // A call keeps the line settings under which it was made.
  if (!g_port.ComRateLocked && !call_was_up) ComSetLine8N1(g_port.ComLockedRate);
}

}  // namespace

RunResult RunProgramDuringCall(const CommandLine& command) {
  const SavedCursor cursor;
  // The carrier is read while the options are built, before ScriptExecBefore closes the port.
  return RunExternalProgram(command, {.BeforeHook = ScriptExecBefore,
                                      .AfterHook = [call_is_up = ComCarrier()] { ScriptExecAfter(call_is_up); },
                                      .ClearScreen = true});
}

}  // namespace qx
