/*
 * Supplies time, sleep and random numbers from the Linux host, and lets another clock take its
 * place. Callers of CurrentClock get the replacement while one is set; HostClock goes round it.
 */
#include "platform/clock.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/process.h"

namespace qx {
namespace {

constexpr int64_t kNanosecondsPerMs = 1'000'000;

timespec ReadClock(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return time;
}

int64_t Milliseconds(const timespec& time) { return time.tv_sec * 1000 + time.tv_nsec / kNanosecondsPerMs; }

class LinuxClock final : public Clock {
 public:
  int64_t MonotonicMs() override { return Milliseconds(ReadClock(CLOCK_MONOTONIC)); }

  int64_t LocalMs() override {
    timespec time = ReadClock(CLOCK_REALTIME);
    // Polling loops read the clock a thousand times a second; the zone's offset can change only with the second.
    thread_local time_t offset_second = -1;
    thread_local long offset = 0;
    if (time.tv_sec != offset_second) {
      tm fields{};
      localtime_r(&time.tv_sec, &fields);
      offset_second = time.tv_sec;
      offset = fields.tm_gmtoff;
    }
    // tm_gmtoff counts seconds east of UTC, so at UTC+2 this adds 7200.
    time.tv_sec += offset;
    return Milliseconds(time);
  }

  void SleepMs(int64_t milliseconds) override {
    if (milliseconds <= 0) return;
    timespec rest{milliseconds / 1000, milliseconds % 1000 * kNanosecondsPerMs};
    // nanosleep leaves the unslept time in `rest`, so a signal neither shortens nor restarts the
    // sleep.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
  }

  KesErrorCode Step(int64_t seconds) override {
    if (GetEnvText("QX_SET_CLOCK") != "1") return KesErrorCode::kAccessDenied;
    timespec time = ReadClock(CLOCK_REALTIME);
    time.tv_sec += seconds;
    return clock_settime(CLOCK_REALTIME, &time) == 0 ? KesErrorCode::kNone : MapOsReturnCode(errno);
  }

  uint32_t Random(uint32_t limit) override {
    uint64_t bits = 0;
    while (getrandom(&bits, sizeof bits, 0) != sizeof bits) {
      // There is no weaker source to fall back on: a failure other than an interruption ends the
      // program.
      if (errno != EINTR) std::abort();
    }
    // A zero limit would divide by zero. Reducing 64 bits to a limit below 2^32 leaves a bias too
    // small to matter.
    return limit == 0 ? 0 : bits % limit;
  }
};

// Not owned: a replacement must live until it is taken out again.
std::atomic<Clock*> g_replacement = nullptr;

}  // namespace

Clock& HostClock() {
  static LinuxClock clock;
  return clock;
}

Clock& CurrentClock() {
  // Read once, so that a ReplaceClock(nullptr) on another thread cannot come between the test and
  // the use.
  Clock* replacement = g_replacement;
  return replacement != nullptr ? *replacement : HostClock();
}

void ReplaceClock(Clock* clock) { g_replacement = clock; }
bool ClockIsReplaced() { return g_replacement != nullptr; }

}  // namespace qx
