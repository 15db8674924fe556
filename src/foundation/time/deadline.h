// Time-outs and waits. Durations are tenths of a second unless a name says otherwise.
#pragma once

#include <cstdint>
#include <optional>

namespace qx {

inline constexpr int kTenthsPerSecond = 10;
inline constexpr int kMsPerTenth = 100;
inline constexpr int kMsPerSecond = 1000;

// The moment at which a wait ends, on a clock that never jumps; or off, as it starts out.
struct Deadline {
  std::optional<int64_t> AtMs;

  bool IsOn() const { return AtMs.has_value(); }
  bool operator==(const Deadline&) const = default;
};

inline constexpr Deadline kDeadlineOff;

// The clock of the deadlines, for measuring elapsed time.
int64_t NowMs();

// Bytes per second over `milliseconds`; what took less than a millisecond counts as one.
int64_t RatePerSecond(int64_t bytes, int64_t milliseconds);

// What an asynchronous line spends on a character: a start bit, eight data bits and a stop bit.
inline constexpr int kBitsPerCharacter = 10;

// The same for bytes that crossed a line of `bit_rate` bits per second (0: not known), which never carries more than a
// tenth of that. A time shorter than the line needs for the bytes cannot show its work, since they waited in a buffer
// for most of it; the line's own time for them stands in for it.
int64_t LineRatePerSecond(int64_t bytes, int64_t milliseconds, int bit_rate);

// With 0 or less it has passed already.
Deadline SetDeadline(int64_t tenths);

// A deadline that is off never passes.
bool DeadlinePassed(Deadline deadline);

// True when at most `tenths` are left.
bool DeadlineWithin(Deadline deadline, int64_t tenths);

// Leaves at least `tenths` of a second before a deadline that is on.
void PostponeDeadline(Deadline& deadline, int64_t tenths);

// The one that passes first.
inline Deadline EarlierOf(Deadline a, Deadline b) { return !b.IsOn() || (a.IsOn() && a.AtMs < b.AtMs) ? a : b; }

// The waits of the main thread. They bring the screen up to date and act on a close request, so they may not return.
void GiveTimeSlice();  // One millisecond: every polling loop calls it once a round.
void DelayTenths(int64_t tenths);
void DelayMs(int64_t milliseconds);

// That same housekeeping, for a loop that waits on something else or computes for long.
void AttendToConsole();

// A number from 0 to `limit` - 1.
uint32_t RandomBelow(uint32_t limit);

}  // namespace qx
