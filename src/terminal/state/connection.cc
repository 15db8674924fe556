/*
 * Keeps the flag of the on-line timer and drops the line. Starting the timer sets the flag and the
 * clock; stopping it clears the flag and reports the time to screen and log. A hang-up is logged
 * as ending a call only if carrier was present, and carrier afterwards decides whether it
 * succeeded.
 */
#include "terminal/state/connection.h"

#include <string>
#include <utility>

#include "foundation/dialogs/message_box.h"
#include "foundation/time/deadline.h"
#include "foundation/time/now.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

void DropLineWithNotice() {
  const std::unique_ptr<Window> notice = OpenPopupMessage("Disconnecting");
  SetCursorShape(CursorShape::kHidden);
  if (ComCarrier()) TerminalLog("  Terminating call");
  GiveTimeSlice();
  DropLine();
}

}  // namespace

void StartConnectionTimer() {
  MarkTimerRunning();
  StartElapsedClock();
}

void MarkTimerRunning() { g_terminal.TimerRunning = true; }

bool IsTimerRunning() { return g_terminal.TimerRunning; }

void StopConnectionTimer() {
  // Clearing the flag in the same step makes a second call write nothing.
  if (!std::exchange(g_terminal.TimerRunning, false)) return;
  const std::string text = "Elapsed time: " + ElapsedTimeText();
  const std::string new_line = g_terminal.CrExpansion ? "\r" : "\r\n";
  TtyOutput(new_line + '\n' + text + new_line);
  TerminalLog("$ " + text);
}

bool HangUpLine() {
  DropLineWithNotice();
  ComPurgeInput();
  GiveTimeSlice();
  if (!ComCarrier()) return true;
  ShowBriefMessage("Carrier is still high!");
  TerminalLog("? Unable to terminate call");
  return false;
}

}  // namespace qx
