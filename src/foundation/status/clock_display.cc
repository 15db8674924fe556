#include "foundation/status/clock_display.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/input/sounds.h"
#include "foundation/process/scoped.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "toolkit/window.h"

namespace qx {
namespace {

constexpr int kClockTimeLength = 6;
constexpr int kCountdownLength = 6;

// When each part of the display last acted, in seconds or minutes of the day.
struct LastUpdates {
  std::optional<int> Second;
  std::optional<int> ChimeMinute;
  std::optional<int> CountdownMinute;
  bool SeparatorShown = false;
};

LastUpdates g_last;

// Keeps `now` and tells whether that is news.
bool Advance(std::optional<int>& last, int now) { return std::exchange(last, now) != now; }

// When the current event, or the gap between two events, ends.
std::optional<int64_t> EventEnd() {
  const std::optional<ScheduledEvent>& next = g_events.Schedule.Next;
  if (g_events.Current().Tag == kDefaultEventTag) return next ? std::optional(next->Start) : std::nullopt;
  return next ? std::min(g_events.Current().End(), next->Start) : g_events.Current().End();
}

std::string CountdownText(int64_t seconds) {
  if (seconds >= kSecondsPerDay) return PadRight(" *", kCountdownLength);
  const std::string minutes = ZeroPadded(seconds % kSecondsPerHour / kSecondsPerMinute, 2);
  return PadLeft(std::to_string(seconds / kSecondsPerHour) + g_country.TimeSeparator + minutes, kCountdownLength);
}

void UpdateCountdown(const ClockSnapshot& now) {
  const std::optional<int64_t> end = EventEnd();
  if (!end) return;
  const int64_t left = *end - (DateTimeToUnix(now) - now.Sec);
  if (left <= 0 && !g_ring.AnswerWindow.IsOn()) {
    g_pending.RequestRescan();
    return;
  }
  const int column = g_clock_state.StatusBoxColumn;
  const auto room = static_cast<size_t>(std::max(0, StatusBox().Right - column + 1));
  const std::string text = CutText(CountdownText(std::max<int64_t>(left, 0)), room);
  Window::DrawBehindAll([&] { WriteText(column, StatusBox().Top, text); });
}

void Redraw(const ClockSnapshot& now) {
  if (g_clock_state.ClockTextSuppressed) return;
  const std::string text =
      std::string(DayName(now.DayOfWeek)) + ' ' + LogDateText(now) + ", " + ClockTimeText(now.Hour, now.Min);
  Window::DrawBehindAll([&] { WriteText(kClockColumn, 1, text); });

  if (Advance(g_last.ChimeMinute, now.MinuteOfDay()) && !g_clock_state.ChimeSuppressed) PlayMinuteTick();
  const bool countdown =
      g_clock_state.CountdownEnabled && !g_clock_state.CountdownSuppressed && g_clock_state.StatusBoxColumn != 0;
  if (Advance(g_last.CountdownMinute, now.MinuteOfDay()) && countdown) UpdateCountdown(now);
}

void RedrawSilently() {
  const ScopedValue silence(g_clock_state.ChimeSuppressed, true);
  g_last.CountdownMinute.reset();
  Redraw(SnapshotNow());
}

}  // namespace

void UpdateClockDisplay() {
  const ClockSnapshot now = SnapshotNow();
  if (!Advance(g_last.Second, now.SecondOfDay())) return;
  if (g_loop.NoConnectSeconds) ++*g_loop.NoConnectSeconds;
  Redraw(now);
}

void ForceClockRefresh() {
  g_clock_state.ChimeSuppressed = false;
  g_clock_state.CountdownSuppressed = false;
  RedrawSilently();
}

void RefreshEventDisplay() {
  g_clock_state.CountdownEnabled = true;
  RedrawSilently();
}

bool ClockIdleHook() {
  UpdateClockDisplay();
  return false;
}

std::string ClockTimeText(int hour, int minute) {
  g_last.SeparatorShown = !g_last.SeparatorShown;
  return PadRight(FormatClockTime(hour, minute, g_last.SeparatorShown ? g_country.TimeSeparator : ' '),
                  kClockTimeLength);
}

}  // namespace qx
