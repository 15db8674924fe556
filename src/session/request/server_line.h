// The line as the request server speaks on it between transfers: single bytes, short packets, and reads that end
// with the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/time/deadline.h"
#include "transfer/support/connection.h"

namespace qx {

class ServerLine {
 public:
  explicit ServerLine(Connection& connection) : connection_(connection) {}

  Connection* operator->() { return &connection_; }

  // False once carrier is gone or the operator has ended the call.
  bool CallGoesOn();

  // The next byte; none when the deadline passes or the call ends first.
  std::optional<uint8_t> ReadBefore(Deadline deadline);

  // Waits up to ten seconds for room, then drops the byte.
  void Put(uint8_t byte);

  // Waits for room while carrier lasts; what has not gone after a minute without progress is dropped.
  void Write(std::string_view bytes);

  // Waits until everything has left, carrier drops or the time is up.
  void WaitForOutput(int tenths);

 private:
  Connection& connection_;
};

}  // namespace qx
