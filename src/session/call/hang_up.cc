/*
 * Watches the keyboard and the carrier during a call and takes the line down. NoteAbort records
 * the outcome in `g_call`, and both checks return the flag kept there, so an abort noted once
 * stays visible to later checks. They differ in that only CallAbortCheck hangs up for the
 * operator.
 */
#include "session/call/hang_up.h"

#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/time/deadline.h"
#include "startup/exit.h"

namespace qx {
namespace {

constexpr int kHangUpLimitTenths = 200;
constexpr int kCarrierDropTenths = 20;

// True when the operator has aborted the call just now.
bool NoteAbort(Connection& line) {
  const Key key = TakeTypedKey();
  if (key == Key::kNone) {
    if (!line.Carrier()) {
      GiveTimeSlice();
      // A lost carrier marks the call as aborted but returns false, since there is no line left to
      // hang up.
      g_call.CallAborted = true;
    }
    return false;
  }
  // The keyboard lock gets the key first, so Esc, Alt-X and Alt-Q abort only if it lets them
  // through.
  if (!FeedKeyboardLock(key) || (key != Key::kEsc && key != Key::kAltX && key != Key::kAltQ)) return false;
  g_call.CallAborted = g_call.OperatorAbort = true;
  return true;
}

void AwaitCarrierDrop(Connection& line) {
  for (const Deadline limit = SetDeadline(kCarrierDropTenths); line.Carrier() && !DeadlinePassed(limit);) {
    GiveTimeSlice();
  }
}

}  // namespace

bool CallAbortCheck(Connection& line, ConnectProgressWindow* window) {
  if (NoteAbort(line)) HangUpCall(line, window);
  return g_call.CallAborted;
}

bool CallAbortCheckKeepingLine() {
  NoteAbort(PortConnection());
  return g_call.CallAborted;
}

void HangUpCall(Connection& line, ConnectProgressWindow* window) {
  // The limit spans all attempts. Each waits up to 2 seconds for the carrier to drop, so about ten
  // fit into the 20 seconds before the program exits.
  const Deadline limit = SetDeadline(kHangUpLimitTenths);
  while (line.Carrier()) {
    if (DeadlinePassed(limit)) ExitWithReason(ExitReason::kModemNotResponding);
    line.PurgeInput();
    if (window != nullptr) {
      window->Status(kTerminatingCall);
    } else {
      ShowStatus(StatusMode::kActivity, kTerminatingCall);
    }
    line.HangUp();
    AwaitCarrierDrop(line);
  }
  line.PurgeInput();
  DelayTenths(kTenthsPerSecond);
  g_loop.CarrierSeen = false;
  // Removes what the modem sent during the one-second pause.
  line.PurgeInput();
}

}  // namespace qx
