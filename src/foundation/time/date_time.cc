/*
 * Converts between calendar fields, packed 32-bit stamps and seconds since 1970, and reads dates
 * from free text. The conversions to and from seconds meet in DayNumberOf, so that the difference
 * of two day numbers gives the days between two dates. ParseDateText feeds its text word by word
 * to ReadDateWord, which decides by the look of a word which field it fills.
 */
#include "foundation/time/date_time.h"

#include <algorithm>
#include <array>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2050;
constexpr UnixTime kStartOfFirstYear = 315532800;
constexpr int kMonths = 12;
constexpr int kLongestMonth = 31;

constexpr std::array<std::string_view, kMonths> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, kDaysPerWeek> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// As if February had 30 days.
int DaysBeforeMonthRaw(int month) { return (month * 3057 - 3007) / 100; }

int DaysBeforeYear(int year) { return year * 365 + year / 4 - year / 100 + year / 400; }

bool IsBadDay(int day) { return day < 1 || day > kLongestMonth; }

void SetFirstDay(DateTimeRec& time) {
  time.Year = kFirstYear;
  time.Month = 1;
  time.Day = 1;
}

int FullYear(int number, int this_year) {
  constexpr int kYearsAhead = 20;
  const int latest = this_year + kYearsAhead;
  // The last two digits are put into the century of `latest` and moved back by 100 years if that
  // lies too far ahead. With 2026 as this year, `latest` is 2046, and 98 becomes 2098 and then
  // 1998; so does a full 1998.
  const int year = latest - latest % 100 + number % 100;
  return std::max(year > latest ? year - 100 : year, kFirstYear);
}

void ReadDateWord(const std::string& word, int this_year, DateTimeRec& date) {
  if (NoCharInSet(word, kDigits)) {
    for (int month = 1; month <= kMonths; ++month) {
      if (EqualsIgnoreCase(word, MonthName(month))) date.Month = month;
    }
  } else if (const size_t colon = word.find(':'); colon != std::string::npos) {
    date.Hour = DigitsToWord(word.substr(0, colon));
    date.Min = DigitsToWord(word.substr(colon + 1, 2));
    // Marks that a time was read, for midnight leaves Hour and Min at 0. ParseDateText tests this
    // to know when it is done.
    date.Sec = 1;
  } else if (date.Year == 0) {
    const int number = DigitsToWord(word);
    // The first number up to 31 is the day, a larger or later one the year: in "01 Jan 86", 1
    // fills Day and 86 goes to FullYear.
    if (date.Day == 0 && number <= kLongestMonth) {
      date.Day = number;
    } else {
      date.Year = FullYear(number, this_year);
    }
  }
}

}  // namespace

PackedDateTime PackDateTime(const DateTimeRec& time) { return PackDateStamp(time).Packed(); }

DateStamp PackDateStamp(const DateTimeRec& time) {
  // Seven bits of year, four of month and five of day; then five of hour, six of minute and five
  // of half seconds, which drops an odd second. 5 January 1998 gives 18 << 9 | 1 << 5 | 5 = 9253.
  return {static_cast<uint16_t>((time.Year - kFirstYear) << 9 | time.Month << 5 | time.Day),
          static_cast<uint16_t>(time.Hour << 11 | time.Min << 5 | time.Sec / 2)};
}

DateTimeRec UnpackDateTime(PackedDateTime packed) {
  const auto field = [packed](int shift, int bits) { return static_cast<int>(packed >> shift & ((1 << bits) - 1)); };
  return {field(25, 7) + kFirstYear, field(21, 4), field(16, 5), field(11, 5), field(5, 6), field(0, 5) * 2};
}

void DateStamp::Encode(ByteWriter& out) const {
  out.U16(Date);
  out.U16(Time);
}

// Braces evaluate from left to right, so the date is read first, as Encode wrote it.
DateStamp DateStamp::Decode(ByteReader& in) { return {in.U16(), in.U16()}; }

UnixTime DateTimeToUnix(const DateTimeRec& time) {
  DateTimeRec date = time;
  // A bad day or a month above 12 gives up the whole date but keeps the time of day. A month of 0
  // passes here and becomes January below.
  if (IsBadDay(date.Day) || date.Month > kMonths) SetFirstDay(date);
  if (date.Year < kFirstYear || date.Year > kLastYear) date.Year = kFirstYear;
  const int64_t days = DayNumberOf(date.Year, std::max(date.Month, 1), date.Day) - DayNumberOf(kFirstYear, 1, 1);
  return kStartOfFirstYear + days * kSecondsPerDay + date.SecondOfDay();
}

DateTimeRec UnixToDateTime(UnixTime time) {
  const int64_t seconds = std::clamp<UnixTime>(time, kStartOfFirstYear, UINT32_MAX) - kStartOfFirstYear;
  const int day_number = static_cast<int>(seconds / kSecondsPerDay) + DayNumberOf(kFirstYear, 1, 1);
  const int second_of_day = static_cast<int>(seconds % kSecondsPerDay);

  // No year is shorter than 365 days, so this guess can be too late but not too early, and
  // stepping back is enough. For 31 December 1980, 365 days in, it says 1981, and one step
  // corrects it. The month starts at December for the same reason.
  DateTimeRec date{kFirstYear + static_cast<int>(seconds / kSecondsPerDay / 365), kMonths};
  while (DayNumberOf(date.Year, 1, 1) > day_number) --date.Year;
  while (DayNumberOf(date.Year, date.Month, 1) > day_number) --date.Month;
  date.Day = day_number - DayNumberOf(date.Year, date.Month, 1) + 1;
  date.Hour = second_of_day / kSecondsPerHour;
  date.Min = second_of_day / kSecondsPerMinute % kMinutesPerHour;
  date.Sec = second_of_day % kSecondsPerMinute;
  return date;
}

UnixTime PackedToUnixTime(PackedDateTime packed) {
  DateTimeRec time = UnpackDateTime(packed);
  // Replacing just the day keeps the year and month, which DateTimeToUnix would otherwise reset to
  // January 1980.
  if (IsBadDay(time.Day)) time.Day = 1;
  return DateTimeToUnix(time);
}

PackedDateTime UnixToPacked(UnixTime time) { return PackDateTime(UnixToDateTime(time)); }

bool IsLeapYearOf(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int DayNumberOf(int year, int month, int day) {
  // DaysBeforeMonthRaw gives February 30 days, so from March on 1 is taken off in a leap year and
  // 2 in others. 1 March 1980 gets 61 - 1 + 1 = 61, the 61st day of its year.
  const int short_february = month <= 2 ? 0 : IsLeapYearOf(year) ? 1 : 2;
  return DaysBeforeYear(year - 1) + DaysBeforeMonthRaw(month) - short_february + day;
}

// Works without a shift because day 1 is a Monday in this calendar.
int DayOfWeekOf(int year, int month, int day) { return DayNumberOf(year, month, day) % kDaysPerWeek; }

int YearDayIndex(int year, int month, int day) { return DayNumberOf(year, month, day) - DayNumberOf(year, 1, 1) - 1; }

std::string_view MonthName(int month) { return month >= 1 && month <= kMonths ? kMonthNames[month - 1] : ""; }

std::string_view DayName(int day_of_week) {
  return day_of_week >= 0 && day_of_week < kDaysPerWeek ? kDayNames[day_of_week] : "";
}

DateTimeRec ParseDateText(std::string_view text, int this_year) {
  constexpr size_t kDateTextLength = 20;
  text = text.substr(0, kDateTextLength);
  DateTimeRec date;
  const auto complete = [&date] { return date.Year != 0 && date.Month != 0 && date.Day != 0 && date.Sec != 0; };
  for (size_t position = 0; position < kDateTextLength - 1 && !complete();) {
    const std::string word = NextBlankWord(position, text);
    if (word.empty()) break;
    ReadDateWord(word, this_year, date);
  }
  return date;
}

}  // namespace qx
