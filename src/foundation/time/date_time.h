// Dates and times, all on the local wall clock. Conversions never fail: they repair what is out of range.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/text/bytes.h"
#include "platform/clock.h"

namespace qx {

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kMinutesPerHour = 60;
inline constexpr int kSecondsPerHour = 3600;
inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kSecondsPerDay = 86400;
inline constexpr int kDaysPerWeek = 7;

struct DateTimeRec {
  int Year = 0;  // Four digits.
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Min = 0;
  int Sec = 0;

  int MinuteOfDay() const { return Hour * kMinutesPerHour + Min; }
  int SecondOfDay() const { return MinuteOfDay() * kSecondsPerMinute + Sec; }
  bool operator==(const DateTimeRec&) const = default;
};

// The date (years since 1980, month, day) in the high word, the time in steps of two seconds in the low word.
using PackedDateTime = uint32_t;

PackedDateTime PackDateTime(const DateTimeRec& time);
DateTimeRec UnpackDateTime(PackedDateTime packed);

// For the years 1980 to 2050; any other counts as 1980, and so does any time before it.
UnixTime DateTimeToUnix(const DateTimeRec& time);
DateTimeRec UnixToDateTime(UnixTime time);
UnixTime PackedToUnixTime(PackedDateTime packed);
PackedDateTime UnixToPacked(UnixTime time);

// The two packed words in the order of some stored records: the date first.
struct DateStamp {
  uint16_t Date = 0;
  uint16_t Time = 0;

  PackedDateTime Packed() const { return static_cast<uint32_t>(Date) << 16 | Time; }
  void Encode(ByteWriter& out) const;
  static DateStamp Decode(ByteReader& in);
  bool operator==(const DateStamp&) const = default;
};

DateStamp PackDateStamp(const DateTimeRec& time);

bool IsLeapYearOf(int year);

// 1 for the first of January of the year 1.
int DayNumberOf(int year, int month, int day);

// 0 for Sunday.
int DayOfWeekOf(int year, int month, int day);

// -1 for the first of January.
int YearDayIndex(int year, int month, int day);

// English, of three letters; empty when out of range.
std::string_view MonthName(int month);
std::string_view DayName(int day_of_week);

// Reads the free-form date of a message, such as "01 Jan 86  02:34:56". Fields that are not found stay 0; the seconds
// are never read, and Sec is 1 when there was a time. The year is the latest one with its last two digits that lies at
// most 20 years after `this_year` (in 2026: 00 to 46 are 2000 to 2046, 47 to 99 are 1947 to 1999); one before 1980
// counts as 1980.
DateTimeRec ParseDateText(std::string_view text, int this_year);

}  // namespace qx
