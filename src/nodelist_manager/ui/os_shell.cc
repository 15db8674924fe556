/*
 * Lends the screen to a command processor and takes it back: title, directory and video mode are
 * set for the child before it runs, and title and mode are set again afterwards, even when the
 * shell could not start.
 */
#include "nodelist_manager/ui/os_shell.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/process/run_program.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/video_mode.h"
#include "nodelist_manager/ui/start_screen.h"
#include "startup/identity.h"

namespace qx {

void NodeMgrOsShell() {
  // Declared first and so destroyed last, after the error box and the final video mode.
  const SavedScreen screen;
  SetProgramTitle(ProgramTitle::kNone);
  RestoreCurrentDirectory();
  RestoreVideoMode(kScreenAsFound);
  ShowChildProgramNotice("Type \"EXIT\"<Enter> to return to the Nodelist Manager");

  const RunResult result = RunCommandShell();
  if (!result.Ran()) ErrorBoxByCode(result.Error, 0);

  SetProgramTitle(ProgramTitle::kNodelistManager);
  ApplyVideoMode(kScreenAsFound);
}

}  // namespace qx
