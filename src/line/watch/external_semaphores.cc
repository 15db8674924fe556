/*
 * Polls for the semaphore files of other programs and turns them into exits, freezes, flags and
 * rescans. `CheckExternalSemaphores` leads: when a poll is due it handles received mail and exits
 * first, then refreshes the flags, where a freeze may hold it up, and then compares the times of
 * the rescan files. A wanted rescan is parked in `g_semaphores.RescanPending`, which a freeze sets
 * as well, and is requested at the end. The looks for a cancelled session and for waiting exits
 * stand apart from that poll and its deadline.
 */
#include "line/watch/external_semaphores.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/process/program.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/numbers.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/freeze.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/config/system_setup.h"
#include "startup/event_settings.h"
#include "startup/exit_plan.h"
#include "startup/indicators.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

bool PollDue() {
  const Deadline poll = g_loop_timers.SemaphorePollDeadline;
  // A deadline that was never set counts as due, and so does a poll whose modem initialisation
  // time has come.
  return !poll.IsOn() || DeadlinePassed(poll) || DeadlinePassed(g_loop_timers.ModemInitDeadline);
}

void RestartPollDeadline() { g_loop_timers.SemaphorePollDeadline = SetDeadline(g_system.SemaphorePollTenths()); }

// The file is meant for any task; the one that manages to delete it acts.
void CheckMailReceivedSemaphore() {
  // The deletion is tried only once the events have started; until then the file stays for a later
  // poll.
  if (!g_events.Started || !KesDeleteFile(SharedSemaphore("QXINMAIL.NEW"))) return;
  CreateMailReceivedSemaphore();
  ReadFlagFiles();  // QXNOEXIT.NOW may have come since the last poll
  if (!ExitsAllowed() || g_mailer.MailErrorlevel == 0) return;
  g_save_outbound_hook();
  ExitWithReason(ConfiguredExit(g_mailer.MailErrorlevel));
}

std::optional<std::string> FirstSemaphore(const std::string& base) {
  KesFindResult found;
  if (!kes_FindClass(SharedSemaphore(base + ".*")).FindFirst(found)) return std::nullopt;
  return found.Name;
}

void HandleExitSemaphore(const std::string& name) {
  // The extension is the errorlevel: "QXXITANY.25" gives 25. A value such as 300 does not fit a
  // byte and only reaches the log line, because `ExitOnSemaphore` does not return.
  const uint16_t level = DigitsToWord(name.substr(FileBaseName(name).size()));
  if (level <= UINT8_MAX) ExitOnSemaphore(static_cast<uint8_t>(level));
  ShowStatus(StatusMode::kActivity, "? Ignored invalid exit semaphore (errorlevel=" + std::to_string(level) + ")");
}

void CheckExitSemaphores() {
  if (const auto own = FirstSemaphore("QXXIT" + std::to_string(kTaskNumber))) {
    // Deleted before it is acted on, since the exit does not come back here. A file for this task
    // goes first and needs no winner; one for any task counts only if this task manages to delete
    // it.
    KesDeleteFile(SharedSemaphore(*own));
    HandleExitSemaphore(*own);
  } else if (const auto any = FirstSemaphore("QXXITANY"); any && KesDeleteFile(SharedSemaphore(*any))) {
    HandleExitSemaphore(*any);
  }
}

// Remembers the times of the rescan files and says whether one has changed. QXNOSCAN.NOW hides all but the schedule's.
bool RescanFilesChanged() {
  RescanTimes now = CurrentRescanTimes();
  if (g_semaphores.NoScanActive) {
    const int64_t event_file = now.EventFile;
    // Changes hidden here are not stored as seen, so they still show up as a change once
    // QXNOSCAN.NOW is gone.
    now = g_semaphores.SeenTimes;
    now.EventFile = event_file;
  }
  return std::exchange(g_semaphores.SeenTimes, now) != now;
}

void RequestRescan(bool light) {
  g_semaphores.RescanPending = false;
  g_pending.RequestRescan();
  if (!light) ShowStatus(StatusMode::kActivity, "  Rescan requested");
  g_discard_outbound_hook();
}

void PurgePort() {
  ComPurgeInput();
  ComPurgeOutput();
}

}  // namespace

void CheckExternalSemaphores(SemaphoreCheck check) {
  // The poll interval can be longer than the minute after which another copy takes this one for dead.
  RefreshAliveSemaphore();
  if (check.Force || check.RecordOnly || PollDue()) {
    if (!check.Light) {
      CheckMailReceivedSemaphore();
      CheckExitSemaphores();
      if (RenumberInProgress()) {
        g_semaphores.SeenTimes = {};  // so that a rescan follows the renumbering
        return RestartPollDeadline();
      }
    }
    // Comes before the comparison, so that times changed during a freeze are seen in the same
    // poll.
    RefreshSemaphoreFlags({.CheckFreeze = !check.Light});
    // `RescanFilesChanged` has to stay the first operand: it stores the times, which `RecordOnly`
    // needs too.
    if (RescanFilesChanged() && !check.RecordOnly) g_semaphores.RescanPending = true;
    RestartPollDeadline();
  }
  // Outside the poll test, so a rescan left pending by a freeze elsewhere does not wait for the
  // next poll.
  if (g_semaphores.RescanPending) RequestRescan(check.Light);
}

bool SemaphoresWaitForMainLoop() {
  // Separate from the main loop's poll deadline, so asking here does not postpone the poll that
  // acts on the files.
  static Deadline next_look;
  if (next_look.IsOn() && !DeadlinePassed(next_look)) return false;
  next_look = SetDeadline(g_system.SemaphorePollTenths());
  return FirstSemaphore("QXXIT" + std::to_string(kTaskNumber)) || FirstSemaphore("QXXITANY") ||
         TaskSemaphoreExists(kFreezeSemaphore);
}

void RefreshSemaphoreFlags(FlagRefresh how) {
  if (QuitKeyWaiting()) return;
  ReadFlagFiles();
  if (!how.Quiet) DrawFlagWords();
  if (how.CheckFreeze) CheckFreezeSemaphores();
}

bool CheckCancelSessionSemaphore(CancelCheck check) {
  // The file is not looked at in these cases and stays where it is.
  if (g_program.TerminalModeActive || g_options.NoCanSes) return false;
  if (!KesFileExists(TaskSemaphore(kCancelSessionSemaphore))) return false;
  if (check.Log) ShowStatus(*check.Log, "+ Session cancelled by semaphore");
  if (check.HangUp) PurgePort();
  DeleteCancelSemaphore();
  if (check.HangUp) {
    DropLine();
    // Clears what has gathered in the rings while the line was being dropped.
    PurgePort();
  }
  return true;
}

void ExitOnSemaphore(uint8_t errorlevel) {
  DeleteInSessionSemaphore();
  ShowStatus(StatusMode::kActivity, ExitRequestedText(errorlevel));
  g_save_outbound_hook();
  ModemBusyOut();
  ExitWithReason(RequestedExit(errorlevel));
}

}  // namespace qx
