// What the main loop does with a connection, and how it gets back to waiting afterwards.
#pragma once

#include "line/modem/modem_results.h"

namespace qx {

// Hands a data or fax connect, whose line is in `ModemResponseLine`, to whatever deals with it, and returns when the
// call is over. False when its outcome could not be applied to the called bundle.
[[nodiscard]] bool ServeConnect(ModemResultCode code);

// The same for the connection that a dial script has made.
[[nodiscard]] bool ServeScriptConnect();

// Counts a failed session against the called system, which answered with a voice. False as above.
[[nodiscard]] bool CountVoiceAnswer();

// The call has been hung up, so the loop need not wait for its carrier to go.
void ForgetConnection();

// Frees what a call has left behind and returns modem, semaphores and timers to the waiting state.
void PostCallReset();

}  // namespace qx
