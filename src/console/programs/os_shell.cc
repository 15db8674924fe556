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

enum class BusyOut : bool { kNo, kYes };

std::string ReturnNotice() { return "Type \"EXIT\"<Enter> to return to the " + std::string(kProductId) + " Mailer"; }

// The operator may type for the shell as soon as its notice shows, while the modem is still being made busy.
RunResult RunShellSuspended(BusyOut busy_out) {
  const OperatorActivity activity(ActivityCode::kOsShell);
  const AreaCopy mailer_screen(WholeScreen());
  ShowChildProgramNotice(ReturnNotice());
  RunResult result;
  {
    const LentTerminal lent;
    // The terminal keeps showing the notice; the mailer's screen is what the suspension keeps for the return.
    mailer_screen.Restore();
    if (busy_out == BusyOut::kYes) ModemBusyOut();
    SuspendMailerForChild();
    result = RunCommandShell();
  }
  ResumeMailerAfterChild();
  return result;
}

}  // namespace

RunResult RunShellBelowNotice() {
  ShowChildProgramNotice(ReturnNotice());
  return RunCommandShell();
}

void RunConsoleOsShell() {
  ShowStatus(StatusMode::kActivity, "  Invoking OS shell");
  SetProgramTitle(ProgramTitle::kNone);
  const RunResult result = RunShellSuspended(BusyOut::kYes);
  SetProgramTitle(ProgramTitle::kMailer);
  if (!result.Ran()) ShowStatus(StatusMode::kActivity, "? " + KesErrorText(result.Error));
  ExitIfPortLost();

  if (g_options.ForceRescan) g_semaphores.RescanPending = true;
  CatchUpAfterChild(Rescan::kNo);
  ForceModemInit();
}

void RunDialogOsShell() {
  const SavedCursor cursor;
  const RunResult result = RunShellSuspended(ComCarrier() ? BusyOut::kNo : BusyOut::kYes);
  ExitIfPortLost();
  if (!ComCarrier()) {
    ModemUnbusy();
    // The modem's "OK" would pass for a call and close the dialog.
    ComPurgeInput();
  }
  if (!result.Ran()) ErrorBoxByCode(result.Error);
}

}  // namespace qx
