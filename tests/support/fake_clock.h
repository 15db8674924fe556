#pragma once

#include <atomic>
#include <functional>
#include <random>

#include "foundation/time/date_time.h"
#include "platform/clock.h"

namespace qx::test {

// The program's clock for as long as the object lives. Time passes only when the program sleeps or the test says so,
// and the random numbers are the same in every run.
class FakeClock final : public Clock {
 public:
  // Starts at the host's time, or at `start`.
  FakeClock();
  explicit FakeClock(const DateTimeRec& start);
  ~FakeClock() override;

  // Sets the wall clock only; deadlines do not notice.
  void Set(const DateTimeRec& time);
  void AdvanceMs(int64_t milliseconds);
  void AdvanceSeconds(int64_t seconds) { AdvanceMs(seconds * 1000); }

  // The time that has passed since the start.
  int64_t ElapsedMs() const { return elapsed_ms_; }

  // Runs after every sleep: the place for a test to play the world outside.
  void OnSleep(std::function<void()> action) { on_sleep_ = std::move(action); }

  // Makes Step fail.
  void RefuseSteps() { refuse_steps_ = true; }

  int64_t MonotonicMs() override;
  int64_t LocalMs() override { return wall_offset_ms_ + elapsed_ms_; }
  void SleepMs(int64_t milliseconds) override;
  KesErrorCode Step(int64_t seconds) override;
  uint32_t Random(uint32_t limit) override;

 private:
  const int64_t monotonic_start_ms_;
  std::atomic<int64_t> elapsed_ms_ = 0;
  std::atomic<int64_t> wall_offset_ms_;
  std::function<void()> on_sleep_;
  bool refuse_steps_ = false;
  std::minstd_rand random_;
};

}  // namespace qx::test
