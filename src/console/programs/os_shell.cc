#include "console/programs/os_shell.h"

#include <string>

#include "console/programs/loop_requests.h"
#include "console/programs/suspension.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_error.h"
#include "foundation/process/program.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/status_line.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "startup/activity_monitor.h"
#include "startup/config/options.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

RunResult RunShellSuspended() {
  const OperatorActivity activity(ActivityCode::kOsShell);
  SuspendMailerForChild();
  const RunResult result = RunShellBelowNotice();
  ResumeMailerAfterChild();
  return result;
}

}  // namespace

RunResult RunShellBelowNotice() {
  ShowChildProgramNotice("Type \"EXIT\"<Enter> to return to the " + std::string(kProductId) + " Mailer");
  return RunCommandShell();
}

void RunConsoleOsShell() {
  ShowStatus(StatusMode::kActivity, "  Invoking OS shell");
  ModemBusyOut();
  SetProgramTitle(ProgramTitle::kNone);
  const RunResult result = RunShellSuspended();
  SetProgramTitle(ProgramTitle::kMailer);
  if (!result.Ran()) ShowStatus(StatusMode::kActivity, "? " + KesErrorText(result.Error));
  ExitIfPortLost();

  if (g_options.ForceRescan) g_semaphores.RescanPending = true;
  CatchUpAfterChild(Rescan::kNo);
  ForceModemInit();
}

void RunDialogOsShell() {
  const SavedCursor cursor;
  if (!ComCarrier()) ModemBusyOut();
  const RunResult result = RunShellSuspended();
  ExitIfPortLost();
  if (!ComCarrier()) {
    ModemUnbusy();
    // The modem's "OK" would pass for a call and close the dialog.
    ComPurgeInput();
  }
  if (!result.Ran()) ErrorBoxByCode(result.Error);
}

}  // namespace qx
