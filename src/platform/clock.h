// Time, sleeping and chance, all replaceable in tests.
#pragma once

#include <cstdint>

#include "platform/error_code.h"

namespace qx {

// Seconds since 1970 on the local wall clock. Stored formats hold its low 32 bits.
using UnixTime = int64_t;

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds that never run backwards. May be called from any thread.
  virtual int64_t MonotonicMs() = 0;

  // Milliseconds since 1970 on the local wall clock.
  virtual int64_t LocalMs() = 0;

  virtual void SleepMs(int64_t milliseconds) = 0;

  // Moves the wall clock. The host's clock refuses with kAccessDenied unless QX_SET_CLOCK=1 is in the environment.
  [[nodiscard]] virtual KesErrorCode Step(int64_t seconds) = 0;

  // A number from 0 to `limit` - 1. The host's come from the system's random source and are fit for passwords.
  virtual uint32_t Random(uint32_t limit) = 0;
};

// The clock that the program runs on: the host's, unless a test replaced it.
Clock& CurrentClock();

// The host's clock, for what must pass in real time under any test: painting, and the port's threads.
Clock& HostClock();

// Puts `clock` in the place of the host's; null puts the host's back.
void ReplaceClock(Clock* clock);
bool ClockIsReplaced();

}  // namespace qx
