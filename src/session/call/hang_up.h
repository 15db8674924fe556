// Ending a call: because the operator says so, because carrier is gone, or because it is over.
#pragma once

#include <string_view>

#include "session/call/connect_progress_window.h"
#include "transfer/support/connection.h"

namespace qx {

inline constexpr std::string_view kTerminatingCall = "  Terminating call";

// True once the call is to end, and until the next call's set-up. Reads a waiting key: Esc, Alt-X and Alt-Q set
// `CallAborted` and `OperatorAbort` and hang up. Without a key, a lost carrier on the line sets `CallAborted`.
// `window` may be null.
bool CallAbortCheck(Connection& line, ConnectProgressWindow* window);

// The same on the port, but an operator abort leaves the line up.
bool CallAbortCheckKeepingLine();

// Hangs up, saying so in `window` or, when that is null, in the activity area. Ends the program when carrier survives
// twenty seconds of trying.
void HangUpCall(Connection& line, ConnectProgressWindow* window);

}  // namespace qx
