#include "session/call/hang_up.h"

#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "startup/exit.h"

namespace qx {
namespace {

constexpr int kHangUpLimitTenths = 200;
constexpr int kCarrierDropTenths = 20;

// True when the operator has aborted the call just now.
bool NoteAbort() {
  const Key key = TakeTypedKey();
  if (key == Key::kNone) {
    if (!ComCarrier()) {
      GiveTimeSlice();
      g_call.CallAborted = true;
    }
    return false;
  }
  if (!FeedKeyboardLock(key) || (key != Key::kEsc && key != Key::kAltX && key != Key::kAltQ)) return false;
  g_call.CallAborted = g_call.OperatorAbort = true;
  return true;
}

}  // namespace

bool CallAbortCheck(ConnectProgressWindow* window) {
  if (NoteAbort()) HangUpCall(window);
  return g_call.CallAborted;
}

bool CallAbortCheckKeepingLine() {
  NoteAbort();
  return g_call.CallAborted;
}

void HangUpCall(ConnectProgressWindow* window) {
  const Deadline limit = SetDeadline(kHangUpLimitTenths);
  while (ComCarrier()) {
    if (DeadlinePassed(limit)) ExitWithReason(ExitReason::kModemNotResponding);
    ComPurgeInput();
    if (window != nullptr) {
      window->Status(kTerminatingCall);
    } else {
      ShowStatus(StatusMode::kActivity, kTerminatingCall);
    }
    DropLine();
    ComAwaitCarrier(/*present=*/false, kCarrierDropTenths);
  }
  ComPurgeInput();
  DelayTenths(kTenthsPerSecond);
  g_loop.CarrierSeen = false;
  ComPurgeInput();
}

}  // namespace qx
