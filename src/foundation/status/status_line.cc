#include "foundation/status/status_line.h"

#include <algorithm>
#include <string>

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"

namespace qx {
namespace {

constexpr std::string_view kAlertPrefix = "! ";

bool WakesScreen(StatusMode mode, std::string_view text) {
  if (mode == StatusMode::kModemList) return text != g_display.ModemOkResponse;
  return mode == StatusMode::kActivity || mode == StatusMode::kStateLine;
}

// Scrolls the area and writes the text into its last row, with the cursor behind it.
void AddLine(const Rect& area, int indent, std::string_view text) {
  const bool alert = text.size() > kAlertPrefix.size() && text.starts_with(kAlertPrefix);
  const Pane pane(area, {.Text = ColourOf(MainColour::kText)});
  pane.ScrollUp(1, pane.Height());
  pane.Write(indent + 1, pane.Height(), text, ColourOf(alert ? MainColour::kAlert : MainColour::kText));
  pane.PlaceCursor(indent + 1 + static_cast<int>(text.size()), pane.Height());
  if (!g_blanker.ScreenBlanked) SetCursorShape(CursorShape::kNormal);
}

void AddActivityLine(std::string text) {
  if (g_display.TimeInActivityArea) {
    const ClockSnapshot now = SnapshotNow();
    text.insert(std::min(kLogClassPrefixLength, text.size()), FormatClockTime(now.Hour, now.Min) + ' ');
  }
  AddLine(ActivityArea(), 0, text);
}

void AddModemLine(std::string_view text) {
  const Rect area = ModemListArea();
  const std::string line = TrimTrailing(text.substr(0, static_cast<size_t>(area.Width())));
  AddLine(area, (area.Width() - static_cast<int>(line.size())) / 2, line);
}

// A line of the status box has a second row, which its owner writes and an empty text clears.
void WriteStatusBoxLine(int row, std::string_view text) {
  const int column = StatusBox().Left + 1;
  const int width = StatusBox().Width() - 1;
  WriteText(column, row, PadRight(text, width), ColourOf(MainColour::kText));
  if (text.empty()) ClearArea(Rect::OfSize(column, row + 1, width, 1), ColourOf(MainColour::kText));
}

void DrawStatus(StatusMode mode, std::string_view text) {
  if (mode == StatusMode::kModemList) {
    AddModemLine(text);
  } else if (mode == StatusMode::kEventLine) {
    WriteStatusBoxLine(StatusBox().Top, text);
    g_clock_state.StatusBoxColumn = text.empty() ? 0 : StatusBox().Left + 1 + static_cast<int>(text.size());
  } else if (mode == StatusMode::kStateLine) {
    WriteStatusBoxLine(StatusBox().Top + 2, text);
  } else {
    AddActivityLine(std::string(text));
  }
}

}  // namespace

void ShowStatus(StatusMode mode, std::string_view text) {
  if (text.empty() && mode != StatusMode::kEventLine && mode != StatusMode::kStateLine) return;
  if (mode == StatusMode::kSession && SessionWindowOpen()) {
    TheSessionWindow().LogLine(text);
    return;
  }
  if (mode == StatusMode::kSession || mode == StatusMode::kLogOnly) {
    LogWrite(text);
    return;
  }
  if (!g_blanker.ScreenBlanked || WakesScreen(mode, text)) WakeScreen();
  if (mode == StatusMode::kActivity && g_program.LogsStatusTexts()) LogWrite(text);
  Window::DrawBehindAll([&] { DrawStatus(mode, text); });
}

}  // namespace qx
