#include "console/dialogs/statistics_window.h"

#include <string>
#include <string_view>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/country.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/history/last_call.h"
#include "toolkit/picture_mask.h"

namespace qx {
namespace {

constexpr int kTodayColumn = 2;
constexpr int kPreviousColumn = 40;
constexpr int kLineWidth = 28;

std::string CountText(uint16_t count) { return LongToGroupedStr(count, 0, g_country.ThousandsSeparator); }

std::string BytesText(uint32_t bytes) { return FormatPicture("#,###,###,###", bytes, g_country.ThousandsSeparator); }

void WriteDay(const Pane& window, int column, const DayStatistics& day) {
  const auto line = [&](int row, std::string_view label, const std::string& value) {
    window.Write(column, row, label);
    window.Write(column + kLineWidth - static_cast<int>(value.size()), row, value, window.Colours().Highlight());
  };
  line(2, "Inbound mail calls", CountText(day.InboundMailCalls));
  line(3, "Outbound mail calls", CountText(day.OutboundMailCalls));
  line(4, "Non-mail calls", CountText(day.NonMailCalls));
  line(6, "Files sent", CountText(day.FilesSent));
  line(7, "Bytes sent", BytesText(day.BytesSent));
  line(8, "File requests", CountText(day.FileRequests));
  line(10, "Files received", CountText(day.FilesReceived));
  line(11, "Bytes received", BytesText(day.BytesReceived));
  line(13, "Completed sessions", CountText(day.CompletedSessions));
  line(14, "Failed sessions", CountText(day.FailedSessions));
}

}  // namespace

void ShowCallStatistics() {
  RollCallStatistics();
  const ConsoleScreen screen;
  DialogWindow window({7, CentreRow() - 7, 74, CentreRow() + 7}, {}, {{"Esc", "Exit"}});
  window.SetHeader(HeaderPlace::kTopLeft, FrameTitle("Today"));
  window.SetHeader(HeaderPlace::kTopRight, FrameTitle("Previous"));
  for (const int row : {5, 9, 12}) window.AddSeparator(row);
  WriteDay(window, kTodayColumn, g_statistics.Today);
  WriteDay(window, kPreviousColumn, g_statistics.PreviousDay);

  SetKeyIdleHook(UntilScanIdleHook);
  AwaitEsc(QuitKey::kIgnored);
}

}  // namespace qx
