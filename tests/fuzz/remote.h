#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "transfer/support/connection.h"

namespace qx::test {

// The far end of the line, and the program's clock, for one input. The remote takes its next turn when the program has
// read the last one and waited a moment; an empty turn is a long pause. Behind the last turn it hangs up. A program
// that goes on waiting long after that is a finding.
class Remote final : public Clock {
 public:
  // With kRings, carrier comes with the first turn.
  enum class Start { kOnline, kRings };
  // Where its bytes arrive: at the serial port, or only on a connection in memory, for a protocol that is handed one.
  // What the program sends is gone at once either way.
  enum class Wire { kPort, kMemory };

  explicit Remote(const std::vector<std::string>& turns = {}, Start start = Start::kOnline, Wire wire = Wire::kPort);
  Remote(const Remote&) = delete;
  Remote& operator=(const Remote&) = delete;
  ~Remote() override;

  // An operator who has seen enough: presses Esc once the program has looked at the clock this often, and from then on.
  void EscapeAfter(int looks) { patience_ = looks; }

  // The line to the remote: the port's connection, or the one in memory.
  Connection& Line();

  int64_t MonotonicMs() override;
  int64_t LocalMs() override;
  void SleepMs(int64_t milliseconds) override;
  KesErrorCode Step(int64_t /*seconds*/) override { return KesErrorCode::kAccessDenied; }
  uint32_t Random(uint32_t limit) override { return limit == 0 ? 0 : ++draws_ % limit; }

 private:
  void TakeTurn();

  std::deque<std::string> turns_;
  int64_t start_ms_;
  int64_t due_ms_;
  int64_t patience_ = INT64_MAX;
  uint32_t draws_ = 0;
};

}  // namespace qx::test
