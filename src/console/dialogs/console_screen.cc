/*
 * Sets up and takes down the key wait that console screens share. The constructor arms it through
 * BeginConsoleKeyWait, and the destructor switches port watch, time-out and idle hook off again.
 */
#include "console/dialogs/console_screen.h"

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "startup/event_settings.h"

namespace qx {

void BeginConsoleKeyWait() {
  SetKeyWaitPortWatch(AnsweringAllowed());
  EnableKeyTimeout(true);
  // 450 tenths, so 45 seconds without a key.
  SetKeyTimeout(kConsoleTimeoutTenths);
  SetKeyIdleHook(ClockIdleHook);
}

bool UntilScanIdleHook() {
  UpdateClockDisplay();
  return g_pending.AnyScanPending();
}

void AwaitEsc(QuitKey quit_key) {
  while (true) {
    const Key key = MouseAsKey(WaitKey());
    if (key == Key::kAltZ) OsShellHotkey();
    const bool quit = key == Key::kAltQ && quit_key == QuitKey::kPassedOn;
    // WaitKey has already taken the key, so it is put back for the caller to read.
    if (quit) PushKeyWord(key);
    if (quit || key == Key::kEsc) return;
  }
}

ConsoleScreen::ConsoleScreen(std::optional<ActivityCode> activity) {
  if (activity) activity_.emplace(*activity);
  SetCursorShape(CursorShape::kHidden);
  g_clock_state.ChimeSuppressed = g_clock_state.CountdownSuppressed = true;
  BeginConsoleKeyWait();
}

ConsoleScreen::~ConsoleScreen() {
  // The members go only after this body has run, activity_ first and bottom_row_ last, in reverse
  // order of their declaration.
  SetKeyWaitPortWatch(false);
  EnableKeyTimeout(false);
  SetKeyIdleHook(NoIdleWork);
  ForceClockRefresh();
}

}  // namespace qx
