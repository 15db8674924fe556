// The current date and time, and the elapsed time of the current call or child program.
#pragma once

#include <string>

#include "foundation/time/date_time.h"

namespace qx {

struct ClockSnapshot : DateTimeRec {
  int DayIndex = 0;   // As from YearDayIndex.
  int DayOfWeek = 0;  // 0 for Sunday.
  int Hundredths = 0;
};

// Reads the clock.
ClockSnapshot SnapshotNow();
UnixTime UnixTimeNow();
int32_t MillisecondsToday();

// Moves the wall clock by `seconds`; false, with LastKesError, when the host refuses.
[[nodiscard]] bool StepSystemClock(int64_t seconds);

// Makes a refresh due and, with `start`, starts counting from now. Setting the wall clock does not disturb the count.
void StartElapsedClock(bool start = true);
int ElapsedSeconds();
int64_t ElapsedMilliseconds();

// The second of the day at which it was started.
int ElapsedStartSeconds();

// As "01:02:05".
std::string ElapsedTimeText();

// True at most every 0.3 s, and on the first call after StartElapsedClock.
bool ElapsedRefreshDue();

}  // namespace qx
