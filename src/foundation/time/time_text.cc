/*
 * Formats dates, clock times and durations, with separators and orders that callers may leave to
 * the country settings. TwoDigits supplies the padded numbers, and DateTimeTextOf joins the date
 * and clock formats for a packed stamp.
 */
#include "foundation/time/time_text.h"

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

std::string TwoDigits(int64_t number) { return ZeroPadded(number, 2); }

}  // namespace

std::string FormatDateText(const DateTimeRec& date, char separator, DateOrder order) {
  const std::string year = TwoDigits(date.Year % 100);
  switch (order) {
    case DateOrder::kDayMonthYear:
      return std::to_string(date.Day) + separator + TwoDigits(date.Month) + separator + year;
    case DateOrder::kYearMonthDay:
      return year + separator + TwoDigits(date.Month) + separator + TwoDigits(date.Day);
    default:
      return std::to_string(date.Month) + separator + TwoDigits(date.Day) + separator + year;
  }
}

std::string FormatTimeHms(int hour, int minute, int second, char separator) {
  if (separator == ' ' || separator == '\0') separator = ':';
  return TwoDigits(hour) + separator + TwoDigits(minute) + separator + TwoDigits(second);
}

std::string FormatClockTime(int hour, int minute, char separator, bool clock_24_hours) {
  constexpr int kNoon = 12;
  // Adding 11 before the remainder and 1 after it maps hour 0 to 12, 12 to 12 and 13 to 1.
  const int shown_hour = clock_24_hours ? hour : (hour + kNoon - 1) % kNoon + 1;
  std::string text = LongToStrWidth(shown_hour, 2) + separator + TwoDigits(minute);
  if (!clock_24_hours) text += hour < kNoon ? 'a' : 'p';
  return text;
}

std::string FormatDuration(int64_t seconds, DurationForm form, char separator) {
  const int64_t hours = seconds / kSecondsPerHour;
  const int64_t minutes = seconds / kSecondsPerMinute % kMinutesPerHour;
  const std::string tail = separator + TwoDigits(seconds % kSecondsPerMinute);
  if (form == DurationForm::kFull) return TwoDigits(hours) + separator + TwoDigits(minutes) + tail;
  // Five characters take the place of "hh:mm", so that durations below and above an hour line up:
  // "    1:05" is as wide as " 1:02:05".
  if (hours == 0) return LongToStrWidth(minutes, 5) + tail;
  return LongToStrWidth(hours, 2) + separator + TwoDigits(minutes) + tail;
}

std::string DateTimeTextOf(PackedDateTime packed) {
  if (packed == 0) return {};
  const DateTimeRec time = UnpackDateTime(packed);
  // The clock text starts with a blank when the hour has one digit, which would double the blank
  // behind the comma.
  return FormatDateText(time) + ", " + TrimLeading(FormatClockTime(time.Hour, time.Min));
}

std::string LogDateText(const DateTimeRec& date) {
  return TwoDigits(date.Day) + ' ' + std::string(MonthName(date.Month)) + ' ' + TwoDigits(date.Year % 100);
}

}  // namespace qx
