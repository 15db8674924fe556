/*
 * Turns a signed hhmm text into the seconds that lead from local time to UTC, and keeps the zone
 * of the environment in g_time_zone.
 */
#include "foundation/time/time_zone.h"

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/date_time.h"
#include "platform/process.h"

namespace qx {

std::optional<TimeZone> ParseTzUtc(std::string_view text) {
  constexpr int kMaxHours = 14;
  const bool west = text.starts_with('-');
  if (west || text.starts_with('+')) text.remove_prefix(1);
  if (text.size() != 4 || !AllCharsInSet(text, kDigits)) return std::nullopt;

  const int hours = DigitsToWord(text.substr(0, 2));
  const int minutes = DigitsToWord(text.substr(2));
  if (hours > kMaxHours || minutes >= kMinutesPerHour) return std::nullopt;

  const int32_t seconds = hours * kSecondsPerHour + minutes * kSecondsPerMinute;
  // The sign turns round, since the offset is added to local time: "0100" gives -3600 and "-0500"
  // gives 18000. A plus sign is left out of Text.
  return TimeZone{.Text = (west ? "-" : "") + std::string(text), .UtcOffset = west ? seconds : -seconds};
}

bool ReadTzUtcSetting() {
  const std::string text = TrimText(GetEnvText("TZUTC"));
  g_time_zone = ParseTzUtc(text);
  return text.empty() || g_time_zone.has_value();
}

}  // namespace qx
