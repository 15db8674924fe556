// Dates and times as text. What is not given follows the country settings.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/country.h"
#include "foundation/time/date_time.h"

namespace qx {

// With a year of two digits. A day or month that comes first has no leading zero.
std::string FormatDateText(const DateTimeRec& date, char separator = g_country.DateSeparator,
                           DateOrder order = g_country.DateFormat);

// As "09:05:07".
std::string FormatTimeHms(int hour, int minute, int second, char separator = g_country.TimeSeparator);

// As " 9:05", or on the 12-hour clock " 9:05a".
std::string FormatClockTime(int hour, int minute, char separator = g_country.TimeSeparator,
                            bool clock_24_hours = g_country.Clock24Hours);

enum class DurationForm { kFull, kCompact };

// As "00:01:05", or compact "    1:05".
std::string FormatDuration(int64_t seconds, DurationForm form = DurationForm::kFull,
                           char separator = g_country.TimeSeparator);

// The date, a comma and the time; empty for 0.
std::string DateTimeTextOf(PackedDateTime packed);

// As "05 Jan 98".
std::string LogDateText(const DateTimeRec& date);

}  // namespace qx
