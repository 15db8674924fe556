// What the handshakes share in their use of the line and the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/time/deadline.h"

namespace qx {

class ConnectProgressWindow;

// With these a caller asks for a YooHoo or an FTS-1 session.
inline constexpr uint8_t kYooHoo = 0xF1;
inline constexpr uint8_t kTsync = 0xAE;

// Shows and logs a line: in the window of a call that we placed or, when that is null, in the activity area.
void ReportHandshake(ConnectProgressWindow* window, std::string_view text);

// False once carrier is gone or the operator has ended the call.
bool CallGoesOn(ConnectProgressWindow* window);

// The next byte; none when the deadline passes or the call ends first.
std::optional<uint8_t> ReadBefore(Deadline deadline, ConnectProgressWindow* window);

// Waits until everything has left the port, carrier drops or the time is up.
void WaitForOutput(int tenths);

}  // namespace qx
