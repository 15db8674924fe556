/*
 * Shows the running event in the log line and the event line, and the one after it in the state
 * line with its date below. `ShowCurrentEvent` is the entry and takes everything from `g_events`;
 * the helpers above it only build text, apart from `ShowNextEvent`, which also draws.
 */
#include "mail/events/event_display.h"

#include "foundation/log/log.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/status_line.h"
#include "foundation/text/country.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "mail/events/event_scheduler.h"
#include "toolkit/window.h"

namespace qx {
namespace {

constexpr int kNextDateIndent = 3;

// As "1d2h30m".
std::string EventDurationText(int minutes) {
  // 1590 minutes are one day and 150 minutes, so "1d2h30m". Days are left out when zero but hours
  // are not: 45 gives "0h45m".
  const int days = minutes / kMinutesPerDay;
  return (days > 0 ? std::to_string(days) + "d" : "") + std::to_string(minutes % kMinutesPerDay / kMinutesPerHour) +
         "h" + std::to_string(minutes % kMinutesPerHour) + "m";
}

std::string PermissionText(const std::string& word, EventFlag permission, bool ends, int minutes_left) {
  // Three results: the bare word when the permission is missing now, "NoUsers:1h30m" when it ends
  // in 90 minutes, and nothing when it holds without an end.
  if (!g_events.Has(permission)) return word;
  return ends ? word + ":" + EventDurationText(minutes_left) : "";
}

std::string NoUsersNoReqText() {
  const EventSchedule& schedule = g_events.Schedule;
  const MinutesLeft left = GetMinutesToNoUsersNoReq();
  const std::string users =
      PermissionText("NoUsers", EventFlag::kAllowUsers, schedule.NoUsersTime.has_value(), left.Users);
  const std::string requests =
      PermissionText("NoReq", EventFlag::kAllowRequests, schedule.NoRequestsTime.has_value(), left.Requests);
  if (users.empty() && requests.empty()) return {};
  // The comma appears only between two parts, as in ">>> (NoUsers, NoReq:2h0m)".
  return ">>> (" + users + (users.empty() || requests.empty() ? "" : ", ") + requests + ")";
}

std::string NumberAndTag(const ScheduledEvent& event) { return LongToStrWidth(event.Number, 3) + " " + event.Tag; }

void ShowNextEvent() {
  const std::optional<ScheduledEvent>& next = g_events.Schedule.Next;
  if (!next) return ShowStatus(StatusMode::kStateLine, "");
  const DateTimeRec start = UnixToDateTime(next->Start);
  ShowStatus(StatusMode::kStateLine, "Next  " + NumberAndTag(*next) + LongToStrWidth(start.Hour, 3) +
                                         g_country.TimeSeparator + ZeroPadded(start.Min, 2));
  const int weekday = DayOfWeekOf(start.Year, start.Month, start.Day);
  std::string date;
  // Stays empty when the event starts on today's weekday, as the time alone is enough then.
  if (weekday != SnapshotNow().DayOfWeek) date = "(" + std::string(DayName(weekday)) + " " + LogDateText(start) + ")";
  const Rect box = StatusBox();
  Window::DrawBehindAll([&] {
    // Written even without a date, fitted to the full width of the box, so that an earlier date
    // does not stay on the row.
    WriteText(box.Left, box.Bottom, FitText(CharString(' ', kNextDateIndent) + date, box.Width()),
              ColourOf(MainColour::kText));
  });
}

}  // namespace

void ShowCurrentEvent() {
  const ScheduledEvent& event = g_events.Current();
  std::string line = "+ Event " + std::to_string(event.Number) + "-" + event.Tag;
  // The text may be empty, and the trim then removes the blank put before it.
  if ((g_log_settings.LogLevelMask & kLogEverything) != 0) line = TrimRightText(line + " " + NoUsersNoReqText());
  ShowStatus(StatusMode::kActivity, line);
  ShowStatus(StatusMode::kEventLine, "Event " + NumberAndTag(event));
  ShowNextEvent();
  ForceClockRefresh();
  RefreshEventDisplay();
}

}  // namespace qx
