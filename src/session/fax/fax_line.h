// The modem line as fax reception reads it: single bytes with a time-out, and blocks of whatever has arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "transfer/support/connection.h"

namespace qx {

class FaxLine {
 public:
  explicit FaxLine(Connection& connection) : connection_(connection) {}

  Connection* operator->() { return &connection_; }

  bool DataWaiting() { return !connection_.Peek().empty(); }

  // The next byte, left waiting; none when nothing waits.
  std::optional<uint8_t> PeekByte();

  // Removes the next byte, waiting up to `tenths` of a second for it.
  std::optional<uint8_t> ReadByte(int tenths);

  // Moves waiting bytes into `buffer` and returns their number; 0 without carrier.
  size_t ReadBlock(std::span<uint8_t> buffer);

  // The same without the carrier test, to drain what arrived before carrier dropped.
  size_t ReadAvailable(std::span<uint8_t> buffer);

 private:
  Connection& connection_;
};

}  // namespace qx
