/*
 * Reads the wall clock for dates and the monotonic clock for durations. One shared record holds
 * the start of the running count and the time of the next refresh, so there is a single count at a
 * time, and starting another replaces it.
 */
#include "foundation/time/now.h"

#include "foundation/files/kes_error.h"
#include "foundation/time/deadline.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

constexpr int kRefreshTenths = 3;

struct ElapsedClock {
  int64_t StartMs = 0;
  int StartSecondOfDay = 0;
  Deadline Refresh;
};

ElapsedClock g_elapsed;

}  // namespace

ClockSnapshot SnapshotNow() {
  const int64_t milliseconds = CurrentClock().LocalMs();
  ClockSnapshot now{UnixToDateTime(milliseconds / kMsPerSecond)};
  now.DayIndex = YearDayIndex(now.Year, now.Month, now.Day);
  now.DayOfWeek = DayOfWeekOf(now.Year, now.Month, now.Day);
  now.Hundredths = static_cast<int>(milliseconds % kMsPerSecond / 10);
  return now;
}

UnixTime UnixTimeNow() { return CurrentClock().LocalMs() / kMsPerSecond; }

int32_t MillisecondsToday() {
  const ClockSnapshot now = SnapshotNow();
  // Goes in steps of 10 ms, as the snapshot keeps hundredths.
  return now.SecondOfDay() * kMsPerSecond + now.Hundredths * 10;
}

bool StepSystemClock(int64_t seconds) { return Succeeded(CurrentClock().Step(seconds)); }

void StartElapsedClock(bool start) {
  // Turned off, the deadline counts as due in ElapsedRefreshDue. Without `start` that is the whole
  // effect, and the count runs on.
  g_elapsed.Refresh = kDeadlineOff;
  if (!start) return;
  g_elapsed.StartMs = NowMs();
  g_elapsed.StartSecondOfDay = SnapshotNow().SecondOfDay();
}

int ElapsedSeconds() { return static_cast<int>(ElapsedMilliseconds() / kMsPerSecond); }
int64_t ElapsedMilliseconds() { return NowMs() - g_elapsed.StartMs; }
int ElapsedStartSeconds() { return g_elapsed.StartSecondOfDay; }
std::string ElapsedTimeText() { return FormatDuration(ElapsedSeconds()); }

bool ElapsedRefreshDue() {
  if (g_elapsed.Refresh.IsOn() && !DeadlinePassed(g_elapsed.Refresh)) return false;
  g_elapsed.Refresh = SetDeadline(kRefreshTenths);
  return true;
}

}  // namespace qx
