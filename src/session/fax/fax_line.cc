/*
 * Reads a fax call's bytes singly or in blocks. A single read waits up to its deadline, while a
 * block read takes what is there and may return less than asked.
 */
#include "session/fax/fax_line.h"

#include <algorithm>

#include "foundation/time/deadline.h"
#include "session/handshake/handshake_line.h"

namespace qx {

std::optional<uint8_t> FaxLine::PeekByte() { return PeekWaiting(connection_); }

std::optional<uint8_t> FaxLine::ReadByte(int tenths) { return ReadWaiting(connection_, SetDeadline(tenths)); }

size_t FaxLine::ReadBlock(std::span<uint8_t> buffer) { return connection_.Carrier() ? ReadAvailable(buffer) : 0; }

// Does not ask for the carrier, so it can still fetch bytes that arrived before the line dropped.
size_t FaxLine::ReadAvailable(std::span<uint8_t> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const std::span<const uint8_t> waiting = connection_.Peek();
    if (waiting.empty()) break;
    // With room for 100 bytes and 60 then 70 waiting, it takes 60 and 40 and leaves 30 unconsumed.
    const size_t count = std::min(waiting.size(), buffer.size() - filled);
    std::ranges::copy(waiting.first(count), buffer.subspan(filled).begin());
    connection_.Consume(count);
    filled += count;
  }
  return filled;
}

}  // namespace qx
