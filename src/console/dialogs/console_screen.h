#pragma once

#include <optional>

#include "startup/activity_monitor.h"
#include "toolkit/screen_area.h"

namespace qx {

// An unattended screen closes after this time, as if Esc had been typed.
inline constexpr int kConsoleTimeoutTenths = 450;

// Starts the time-out, keeps the clock running, and lets data from the modem end a key wait while the mailer may
// answer. ConsoleScreen does this itself; call it again after something has changed those settings.
void BeginConsoleKeyWait();

// A key-wait idle hook that keeps the clock running, and ends the wait when the main loop has a scan to do.
bool UntilScanIdleHook();

// Whether Alt-Q ends a wait too, and is left waiting for the caller.
enum class QuitKey : bool { kIgnored, kPassedOn };

// For a window that only shows something. Alt-Z runs the shell.
void AwaitEsc(QuitKey quit_key);

// The setting of a console screen, to be created before its windows. While it lives the cursor is hidden, chime and
// countdown rest, and keys are awaited as BeginConsoleKeyWait arranges. Afterwards port watch, idle hook and key
// time-out are off, and cursor, bottom row and clock are as they were.
class ConsoleScreen {
 public:
  // With an `activity`, the activity monitor shows the operator as busy with it.
  explicit ConsoleScreen(std::optional<ActivityCode> activity = std::nullopt);
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;
  ~ConsoleScreen();

 private:
  SavedScreen bottom_row_{WholeRow(ScreenRows())};
  std::optional<OperatorActivity> activity_;
};

}  // namespace qx
