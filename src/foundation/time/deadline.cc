/*
 * Measures elapsed time and waits on the clock's monotonic milliseconds, which setting the time of
 * day does not move. A deadline holds the moment at which it ends, and the tests compare that with
 * NowMs. The waits look after close requests and the screen before they sleep.
 */
#include "foundation/time/deadline.h"

#include <algorithm>

#include "foundation/process/exit.h"
#include "platform/clock.h"
#include "platform/screen.h"

namespace qx {

int64_t NowMs() { return CurrentClock().MonotonicMs(); }

int64_t RatePerSecond(int64_t bytes, int64_t milliseconds) {
  return bytes * kMsPerSecond / std::max<int64_t>(milliseconds, 1);
}

int64_t LineRatePerSecond(int64_t bytes, int64_t milliseconds, int bit_rate) {
  const int64_t line_rate = bit_rate / kBitsPerCharacter;
  // Compared without a division: for 1000 bytes in 100 ms at 2400 bit/s, 100 * 240 is less than
  // 1000 * 1000, so the line's 240 is returned instead of 10000.
  if (line_rate > 0 && bytes > 0 && milliseconds * line_rate < bytes * kMsPerSecond) return line_rate;
  return RatePerSecond(bytes, milliseconds);
}

Deadline SetDeadline(int64_t tenths) { return {NowMs() + tenths * kMsPerTenth}; }

bool DeadlinePassed(Deadline deadline) { return DeadlineWithin(deadline, 0); }

bool DeadlineWithin(Deadline deadline, int64_t tenths) {
  return deadline.AtMs && NowMs() >= *deadline.AtMs - tenths * kMsPerTenth;
}

void PostponeDeadline(Deadline& deadline, int64_t tenths) {
  // A deadline that is off or further away stays as it is.
  if (DeadlineWithin(deadline, tenths)) deadline = SetDeadline(tenths);
}

void AttendToConsole() {
  CheckCloseRequest();
  PaintScreenIfDue();
}

void GiveTimeSlice() {
  AttendToConsole();
  CurrentClock().SleepMs(1);
}

void DelayTenths(int64_t tenths) { DelayMs(tenths * kMsPerTenth); }

void DelayMs(int64_t milliseconds) {
  // In pieces, so that a close request need not wait for a long pause to end.
  for (int64_t left = milliseconds; left > 0; left -= kMsPerTenth) {
    CheckCloseRequest();
    PaintScreen();
    CurrentClock().SleepMs(std::min<int64_t>(left, kMsPerTenth));
  }
}

uint32_t RandomBelow(uint32_t limit) { return CurrentClock().Random(limit); }

}  // namespace qx
