/*
 * Gives the log, and on the main screen also the nodelist and the port, to another program and
 * takes them back when its semaphore files are gone. `WaitWhileFrozen` chooses the console or the
 * main screen variant, and both go through the same steps: release, `StayFrozen`, reopen,
 * `AnnounceThaw`. That order is the agreement with the other program, which goes by QXFROZEN. Each
 * freeze leaves a rescan pending for `CheckExternalSemaphores` to request.
 */
#include "line/watch/freeze.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/flag_file.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/process/scoped.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_commands.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

// Five seconds between two looks at the files; the keyboard is watched all the time.
constexpr int kPauseTenths = 50;
constexpr int kFrozenTries = 51;

void ReleasePort() {
  ComPurgeOutput();
  ComPurgeInput();
  ComPutChar('\r');
  ComPutChar('\r');
  DelayTenths(kTenthsPerSecond);
  // Drops whatever the modem sent back during the second, so that `ModemBusyOut` starts with empty
  // input.
  ComPurgeInput();
  ModemBusyOut();
  ComClose();
}

void CloseLogUnlessTerminal() {
  // The same test as in `ReopenLogUnlessTerminal`; the two must agree, or the log would be closed
  // and not opened again, or the reverse.
  if (!g_program.TerminalModeActive) CloseLog();
}

void ReopenLogUnlessTerminal() {
  if (!g_program.TerminalModeActive) OpenLog(/*write_header=*/false);
}

// QXFROZEN tells the other program that it may begin, so everything must have been released before.
void StayFrozen(std::string_view mask, bool clock_shown) {
  TouchAliveSemaphore();
  TouchWithRetries(TaskSemaphore(kFrozenSemaphore), kFrozenTries);
  g_activity.State.Set(ActivityState::kFrozen);
  UpdateActivityMonitor();
  while ((TaskSemaphoreExists(kFreezeSemaphore) || KesFileMatchExists(mask)) && !QuitKeyWaiting()) {
    for (const Deadline pause = SetDeadline(kPauseTenths); !DeadlinePassed(pause) && !QuitKeyWaiting();) {
      // Has to go on during the wait, or another copy would take this one for dead after a minute.
      RefreshAliveSemaphore();
      if (clock_shown) UpdateClockDisplay();
      GiveTimeSlice();
    }
  }
  g_activity.State.Clear(ActivityState::kFrozen);
}

void AnnounceThaw() {
  KesDeleteFile(TaskSemaphore(kFrozenSemaphore));
  TouchAliveSemaphore();
}

// Before the main screen there is neither a port nor a nodelist to let go of.
void FreezeOnConsole(const std::string& text, std::string_view mask) {
  ConsoleWriteLine();
  ConsoleWrite(text);
  SetCursorShape(CursorShape::kNormal);
  CloseLogUnlessTerminal();
  StayFrozen(mask, /*clock_shown=*/false);
  ReopenLogUnlessTerminal();
  AnnounceThaw();
  ConsoleWriteLine();
}

void FreezeOnMainScreen(const std::string& text, std::string_view mask) {
  {
    // Redrawing the flag words would check for a freeze again.
    const ScopedValue no_flag_words(g_main_screen.FlagWordsEnabled, false);
    UnblankScreen();
  }
  {
    // Lives to the end of the block, so the message stands until the port is open again.
    const SavedScreen bottom_row(Rect::OfSize(1, ScreenRows(), ScreenColumns(), 1));
    WriteText(1, ScreenRows(), PadRight(text, kMainScreenColumns), ColourOf(MainColour::kDialogFrame));
    MoveCursor(static_cast<int>(text.size()) + 1, ScreenRows());
    // Noted before the close, so that a nodelist that was closed already stays closed after the
    // freeze.
    const bool nodelist_was_open = g_nodelist.NodelistOpen;
    CloseNodelist();
    CloseLogUnlessTerminal();
    ReleasePort();

    StayFrozen(mask, /*clock_shown=*/true);

    ReopenLogUnlessTerminal();
    if (nodelist_was_open) OpenNodelist();
    // Precedes `ReclaimPort`, which ends the program on failure and would then leave QXFROZEN
    // behind.
    AnnounceThaw();
    ReclaimPort();
  }
  ModemUnbusy();
  WakeScreen();
  ForceClockRefresh();
  ComPurgeInput();
}

std::optional<std::string> OtherTasksQueuePack() {
  const std::string own = FileNamePart(TaskSemaphore(kQueuePackSemaphore));
  for (const KesFindResult& found : FindFiles(SharedSemaphore(kQueuePackSemaphore) + ".*")) {
    // The task's own file is passed over, or it would wait for itself.
    if (!EqualsIgnoreCase(found.Name, own)) return SharedSemaphore(found.Name);
  }
  return std::nullopt;
}

}  // namespace

void ReclaimPort() {
  // With `kBusyByDtr` the low DTR is what keeps the line busy, so it is lowered again right at the
  // open.
  if (!ComOpen(g_mailer.Has(MailerOption::kBusyByDtr) ? DtrAtOpen::kLowered : DtrAtOpen::kRaised)) {
    ExitWithReason(ExitReason::kNoPort);
  }
}

void WaitWhileFrozen(std::string_view reason, std::string_view mask) {
  DeleteInSessionSemaphore();
  const std::string text = std::string(reason) + ", waiting for semaphore to clear..";
  // The flag words are enabled only with the main screen up, so they decide which variant fits.
  if (g_main_screen.FlagWordsEnabled) {
    FreezeOnMainScreen(text, mask);
  } else {
    FreezeOnConsole(text, mask);
  }
  // The other program may have changed the mail in the meantime.
  g_semaphores.RescanPending = true;
}

void CheckFreezeSemaphores() {
  if (TaskSemaphoreExists(kFreezeSemaphore)) WaitWhileFrozen("Frozen", TaskSemaphore(kFreezeSemaphore));
  // Looked up only after the first wait, so the answer is fresh. One file is waited for per call;
  // that of a further task is found by the next check.
  if (const auto pack = OtherTasksQueuePack()) WaitWhileFrozen("Static queue packing in progress", *pack);
}

void WaitWhileRenumbering() {
  if (RenumberInProgress()) WaitWhileFrozen("Renumber in progress", RenumberSemaphoreMask());
}

}  // namespace qx
