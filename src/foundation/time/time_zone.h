// The station's distance from UTC, as the sysop gives it in the environment variable TZUTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

struct TimeZone {
  std::string Text;       // "hhmm" or "-hhmm"
  int32_t UtcOffset = 0;  // the seconds to add to local time to get UTC
};

// Ours; none when TZUTC is not set.
// Written by: foundation/time.
inline std::optional<TimeZone> g_time_zone;

// Reads an optional sign and four digits hhmm, with hh below 15 and mm below 60.
std::optional<TimeZone> ParseTzUtc(std::string_view text);

// Sets g_time_zone from the environment. False when TZUTC is set but is no valid zone.
[[nodiscard]] bool ReadTzUtcSetting();

}  // namespace qx
