/*
 * Moves bytes between a handshake and the Connection, and limits the waits by deadlines. Input is
 * looked at with Peek and removed with Consume, so a byte can be inspected and left for other
 * code. ReadBefore gives up when the call ends, while ReadWaiting watches the deadline alone.
 * Output is queued through Offer, which may take only part of it, and WaitForOutput then lets the
 * queue drain.
 */
#include "session/handshake/handshake_line.h"

#include "foundation/status/status_line.h"
#include "foundation/text/bytes.h"
#include "session/call/connect_progress_window.h"
#include "session/call/hang_up.h"

namespace qx {
namespace {

constexpr int kPutLimitTenths = 100;
constexpr int kStallLimitTenths = 600;

}  // namespace

void ReportHandshake(ConnectProgressWindow* window, std::string_view text) {
  if (window != nullptr) {
    window->Status(text);
  } else {
    ShowStatus(StatusMode::kActivity, text);
  }
}

// The abort check comes first, so it also runs when carrier is already gone.
bool CallGoesOn(Connection& line, ConnectProgressWindow* window) {
  return !CallAbortCheck(line, window) && line.Carrier();
}

// The deadline is tested before the input, so once it has passed a waiting byte is left in place;
// ReadWaiting would still return it.
std::optional<uint8_t> ReadBefore(Connection& line, Deadline deadline, ConnectProgressWindow* window) {
  while (!DeadlinePassed(deadline) && CallGoesOn(line, window)) {
    if (const std::optional<uint8_t> byte = TakeWaiting(line)) return byte;
    line.WaitForInput();
  }
  return std::nullopt;
}

std::optional<uint8_t> PeekWaiting(Connection& line) {
  const std::span<const uint8_t> waiting = line.Peek();
  if (waiting.empty()) return std::nullopt;
  return waiting.front();
}

std::optional<uint8_t> TakeWaiting(Connection& line) {
  const std::optional<uint8_t> byte = PeekWaiting(line);
  if (byte) line.Consume(1);
  return byte;
}

std::optional<uint8_t> ReadWaiting(Connection& line, Deadline deadline) {
  while (line.Peek().empty()) {
    if (DeadlinePassed(deadline)) return std::nullopt;
    line.WaitForInput();
  }
  return TakeWaiting(line);
}

size_t WriteToLine(Connection& line, std::span<const uint8_t> bytes) {
  size_t taken = 0;
  Deadline stall_limit;
  while (line.Carrier() && !DeadlinePassed(stall_limit)) {
    const size_t count = line.Offer(bytes.subspan(taken));
    taken += count;
    if (taken == bytes.size()) break;
    // The limit starts at the first incomplete offer and restarts with each progress. With 300
    // bytes and room for 200, the first pass takes 200 and allows a minute for more. Without the
    // IsOn test, a line that takes nothing from the start would never time out.
    if (count > 0 || !stall_limit.IsOn()) stall_limit = SetDeadline(kStallLimitTenths);
    line.WaitForRoom();
  }
  return taken;
}

size_t WriteToLine(Connection& line, std::string_view text) { return WriteToLine(line, AsBytes(text)); }

void PutByte(Connection& line, uint8_t byte) {
  const std::span<const uint8_t> bytes(&byte, 1);
  if (line.Offer(bytes) == 1) return;
  const Deadline limit = SetDeadline(kPutLimitTenths);
  while (!DeadlinePassed(limit)) {
    line.WaitForRoom();
    if (line.Offer(bytes) == 1) return;
  }
}

void WaitForOutput(Connection& line, int tenths) {
  const Deadline limit = SetDeadline(tenths);
  while (!line.OutputEmpty() && line.Carrier() && !DeadlinePassed(limit)) line.WaitForOutputEmpty();
}

}  // namespace qx
