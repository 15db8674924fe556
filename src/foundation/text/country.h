// How dates, times and numbers are written for the operator.
#pragma once

#include <cstdint>

namespace qx {

enum class DateOrder : uint8_t { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

// How dates, times and numbers are shown. The configuration may override the date order and the clock.
struct CountryInfo {
  DateOrder DateFormat = DateOrder::kMonthDayYear;
  char ThousandsSeparator = ',';
  char DateSeparator = '-';
  char TimeSeparator = ':';
  bool Clock24Hours = true;
};

// Written by: startup/config.
inline CountryInfo g_country;

}  // namespace qx
