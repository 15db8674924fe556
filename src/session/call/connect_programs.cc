/*
 * Runs a command file for a connected call and builds its arguments from the state of the port,
 * the modem and the loop. All kinds of call go through RunCommandFile, which hangs two hooks on
 * the run: one gives up the port and the station before the child starts, the other takes them
 * back when it ends. The line is dropped after the run, even if the command file could not be
 * started.
 */
#include "session/call/connect_programs.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/process/run_program.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_slots.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "line/watch/station_release.h"
#include "mail/events/event_scheduler.h"
#include "platform/host_path.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr std::string_view kNoCallerId = "N/A";

std::string AsOneWord(std::string_view caller_id) {
  return caller_id.empty() ? std::string(kNoCallerId) : ReplaceChar(caller_id, ' ', '_');
}

std::string CallerIdArgument() {
  // Replaces characters that command files could trip over: "(555) 12!" becomes "<555>_12|". An
  // identification that FixUpCallerId has already treated passes through AsOneWord unchanged.
  return ReplaceChar(ReplaceChar(ReplaceChar(AsOneWord(g_loop.CallerIdText), '(', '<'), ')', '>'), '!', '|');
}

std::string ConnectDetail() {
  const std::string_view line = g_modem.ModemResponseLine;
  // A slash is preferred, and a backslash counts only when the line has no slash. "CONNECT
  // 9600/ARQ" gives "/ARQ" with the separator kept; a line with neither gives "/NONE", so the
  // argument is never missing and those after it keep their places.
  const size_t start = line.find(Contains(line, '/') ? '/' : '\\');
  if (start == std::string_view::npos) return "/NONE";
  return ReplaceChar(ReplaceChar(TrimText(line.substr(start)), ' ', '_'), '\xFF', '_');
}

// Runs just before the child starts. The port is suspended before the station is released, and
// ResumeAfterConnectProgram has to take back whatever is given up here.
void SuspendForConnectProgram() {
  CheckExternalSemaphores({.Force = true});
  RestoreCurrentDirectory();
  DeleteInSessionSemaphore();
  CreateInExitSemaphore();
  ComSuspend();
  ReleaseStation();
  ShowChildProgramNotice("The " + std::string(kProductId) +
                         " Mailer will be suspended until the child process completes");
}

void ResumeAfterConnectProgram() {
  RestoreCurrentDirectory();
  ReclaimStation();
  DeleteInExitSemaphore();
  // Deadlines of zero tenths make the modem setup and the semaphore poll due at once, instead of
  // after what was left of their intervals before the child ran.
  g_loop_timers.ModemInitDeadline = g_loop_timers.SemaphorePollDeadline = SetDeadline(0);
  if (!ComResume()) {
    ShowStatus(StatusMode::kActivity, "! Unable to regain control of communications device");
    // Without the port the mailer has nothing to work with, so it ends here instead of returning
    // to the call.
    ExitWithReason(ExitReason::kExternalError);
  }
  // A locked rate is left as it is; otherwise the child may have changed the line, so rate and
  // format are set again.
  if (!g_port.ComRateLocked) ComSetLine8N1(g_port.ComLockedRate);
}

// `numbers` are the arguments in front of the four that all command files get.
void RunCommandFile(const std::string& name, const std::vector<int>& numbers) {
  // The connect detail and the caller identification come from the line, so no shell may see them as text.
  CommandLine command(name);
  // The order is fixed, since command files pick arguments by position. EXEBBS.CMD gets rate, port
  // and minutes first, then task, connect detail, caller identification and descriptor, seven in
  // all.
  for (const int number : numbers) command.AddArgument(std::to_string(number));
  command.AddArgument(std::to_string(kTaskNumber)).AddArgument(ConnectDetail()).AddArgument(CallerIdArgument());
  // The number under which the child finds the port handle that is passed as `SharedHandle` below.
  command.AddArgument(std::to_string(kSharedHandleInChild));

  ShowStatus(StatusMode::kActivity, "+ Invoking child process via " + HostPath(name));
  StartElapsedClock();
  const RunResult result = RunExternalProgram(command, {.BeforeHook = SuspendForConnectProgram,
                                                        .AfterHook = ResumeAfterConnectProgram,
                                                        .NoFallback = true,
                                                        .SharedHandle = ComPortHandle()});
  if (result.Ran()) {
    ShowStatus(StatusMode::kActivity, "+ Elapsed time for child process: " +
                                          TrimText(FormatDuration(ElapsedSeconds(), DurationForm::kCompact)));
  } else {
    ShowStatus(StatusMode::kActivity, "? " + FileErrorText(name, result.Error));
    CloseLog();
    OpenLog(/*write_header=*/true);
  }
  DropLine();
}

}  // namespace

void RunConnectProgram(ConnectProgram kind) {
  const int port = g_port.ComPortNumber;
  if (kind == ConnectProgram::kBbs) {
    RunCommandFile("EXEBBS.CMD", {g_port.ComCurrentRate, port + 1, GetMinutesToNoUsersNoReq().Users});
  } else {
    // Fax and voice get the port in both countings, so port 0 is passed as 1 and then 0, and no
    // minutes.
    RunCommandFile(kind == ConnectProgram::kFax ? "EXEFAX.CMD" : "EXEVOICE.CMD",
                   {g_port.ComCurrentRate, port + 1, port});
  }
}

void RunExtMailCommand(int entry) {
  RunCommandFile("EXTMAIL.CMD",
                 {entry, g_port.ComCurrentRate, g_port.ComPortNumber + 1, GetMinutesToNoUsersNoReq().Users});
}

void FixUpCallerId() {
  // Can be repeated without harm, because a text in this form has no blanks left and is not empty.
  g_loop.CallerIdText = AsOneWord(g_mailer.Has(ExtraOption::kCallerId) ? g_loop.CallerIdText : "");
}

}  // namespace qx
