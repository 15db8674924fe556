#pragma once

#include <string>

// The clock at the top right of the main screen, its minute tick, and the countdown to the end of the event.

namespace qx {

struct ClockState {
  // The clock keeps counting but draws nothing.
  bool ClockTextSuppressed = false;
  // No minute tick, whatever the sound options say; set by menus and dialogs.
  bool ChimeSuppressed = false;
  bool CountdownEnabled = false;
  // Set by a screen that covers the status box.
  bool CountdownSuppressed = false;
  // The column after the event line's text, where the countdown goes; 0 while that line is empty.
  int StatusBoxColumn = 0;
};

// Written by: console/dialogs, console/history, console/menu, foundation/status, terminal/mode.
inline ClockState g_clock_state;

// Call it from every wait: it returns at once except when the second has changed. When the current event is over it
// asks the main loop for an event check and a rescan.
void UpdateClockDisplay();

// Redraws clock and countdown now, without a tick, and ends `ChimeSuppressed` and `CountdownSuppressed`. For
// after anything that covered the main screen.
void ForceClockRefresh();

// Enables the countdown and draws it for an event that has just started.
void RefreshEventDisplay();

// The key-wait idle hook that keeps the clock running; it never ends the wait.
bool ClockIdleHook();

// The time as the clock shows it; the separator is a blank on every other call.
std::string ClockTimeText(int hour, int minute);

}  // namespace qx
