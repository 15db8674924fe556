/*
 * Takes the place of the host's clock from construction to destruction. The monotonic and the wall
 * time both add elapsed_ms_, so an advance moves them together, while Set and Step change only the
 * wall offset.
 */
#include "support/fake_clock.h"

namespace qx::test {

FakeClock::FakeClock() : monotonic_start_ms_(HostClock().MonotonicMs()), wall_offset_ms_(HostClock().LocalMs()) {
  ReplaceClock(this);
}

FakeClock::FakeClock(const DateTimeRec& start) : FakeClock() { Set(start); }

FakeClock::~FakeClock() { ReplaceClock(nullptr); }

// The elapsed time is taken off because LocalMs adds it again: after 5000 ms the clock still shows
// exactly `time`.
void FakeClock::Set(const DateTimeRec& time) { wall_offset_ms_ = DateTimeToUnix(time) * 1000 - elapsed_ms_; }

void FakeClock::AdvanceMs(int64_t milliseconds) { elapsed_ms_ += milliseconds; }

int64_t FakeClock::MonotonicMs() { return monotonic_start_ms_ + elapsed_ms_; }

void FakeClock::SleepMs(int64_t milliseconds) {
  AdvanceMs(milliseconds);
  // A copy, because the action may install another.
  if (const auto action = on_sleep_) action();
}

KesErrorCode FakeClock::Step(int64_t seconds) {
  if (refuse_steps_) return KesErrorCode::kAccessDenied;
  wall_offset_ms_ += seconds * 1000;
  return KesErrorCode::kNone;
}

uint32_t FakeClock::Random(uint32_t limit) { return limit == 0 ? 0 : random_() % limit; }

}  // namespace qx::test
