// What the handshakes share in their use of the line and the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/time/deadline.h"
#include "transfer/support/connection.h"

namespace qx {

class ConnectProgressWindow;

// With these a caller asks for a YooHoo or an FTS-1 session.
inline constexpr uint8_t kYooHoo = 0xF1;
inline constexpr uint8_t kTsync = 0xAE;

// Shows and logs a line: in the window of a call that we placed or, when that is null, in the activity area.
void ReportHandshake(ConnectProgressWindow* window, std::string_view text);

// False once carrier is gone or the operator has ended the call.
bool CallGoesOn(Connection& line, ConnectProgressWindow* window);

// The next byte; none when the deadline passes or the call ends first.
std::optional<uint8_t> ReadBefore(Connection& line, Deadline deadline, ConnectProgressWindow* window);

// The first waiting byte, left in place or removed; none when none waits. Also after the carrier has gone.
std::optional<uint8_t> PeekWaiting(Connection& line);
std::optional<uint8_t> TakeWaiting(Connection& line);

// The next byte, waiting for it until the deadline, whatever the carrier and the operator do.
std::optional<uint8_t> ReadWaiting(Connection& line, Deadline deadline);

// Queues all of the bytes, waiting for room, and returns how many were taken: fewer when carrier is off or drops, or
// after a minute without progress.
size_t WriteToLine(Connection& line, std::span<const uint8_t> bytes);
size_t WriteToLine(Connection& line, std::string_view text);

// Waits up to ten seconds for room, then drops the byte.
void PutByte(Connection& line, uint8_t byte);

// Waits until everything has left the line, carrier drops or the time is up.
void WaitForOutput(Connection& line, int tenths);

}  // namespace qx
