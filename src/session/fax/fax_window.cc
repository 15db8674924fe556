/*
 * Draws a fixed form for an incoming fax and updates its fields. The constructor writes the frame
 * and the labels once; later calls write only the value or message fields they concern, so they
 * can come in any order and as often as needed.
 */
#include "session/fax/fax_window.h"

#include <string>
#include <utility>

#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"

namespace qx {
namespace {

// Labels are right-aligned in columns 1 to 10, column 11 stays blank, and values take the 52
// columns from 12 on.
constexpr int kValueColumn = 12;
constexpr int kValueWidth = 52;
constexpr int kWidth = kValueColumn + kValueWidth;
constexpr int kPageDigits = 5;

constexpr int kFromRow = 2;
constexpr int kFileRow = 3;
constexpr int kSpeedRow = 4;
constexpr int kPageRow = 6;
constexpr int kBytesRow = 7;
constexpr int kCpsRow = 8;
constexpr int kSessionRow = 10;
// Also the height of the window: the message has the last row, below the separator in row 11.
constexpr int kMessageRow = 12;

constexpr std::pair<int, std::string_view> kLabels[] = {
    {kFromRow, "From:"},   {kFileRow, "Filename:"}, {kSpeedRow, "Speed:"},     {kPageRow, "Page:"},
    {kBytesRow, "Bytes:"}, {kCpsRow, "CPS:"},       {kSessionRow, "Session:"},
};

}  // namespace

// With 40 as the centre column the window begins at 40 - 32 + 1 = 9 and ends in column 72.
FaxWindow::FaxWindow()
    : window_(Rect::OfSize(CentreColumn() - kWidth / 2 + 1, CentreRow() - kMessageRow / 2, kWidth, kMessageRow)) {
  window_.SetTitle("Inbound fax transmission");
  window_.SetFooter("Esc-Abort");
  window_.AddSeparator(kMessageRow - 1);
  window_.Show();
  for (const auto& [row, label] : kLabels) window_.Write(1, row, PadLeft(label, kValueColumn - 2));
}

void FaxWindow::ShowSender(std::string_view station_id, int rate) const {
  ShowValue(kFromRow, station_id);
  ShowValue(kSpeedRow, std::to_string(rate));
}

void FaxWindow::ShowFileName(std::string_view path) const { ShowValue(kFileRow, AbbreviatePath(path, kValueWidth)); }

void FaxWindow::ShowPage(int page) const { ShowValue(kPageRow, LongToStrWidth(page, kPageDigits)); }

void FaxWindow::ShowProgress(int64_t bytes, int32_t cps) const {
  ShowValue(kBytesRow, std::to_string(bytes));
  ShowValue(kCpsRow, std::to_string(cps));
}

void FaxWindow::ShowSessionTime() const { ShowValue(kSessionRow, ElapsedTimeText()); }

void FaxWindow::Message(std::string_view text) const {
  // The text must not be empty, as its first character is read unconditionally.
  if (IsLogLineClass(text.front())) {
    LogWrite(text);
    text.remove_prefix(kLogClassPrefixLength);
  }
  window_.WriteField(2, kMessageRow, kWidth - 2, text);
}

void FaxWindow::ShowValue(int row, std::string_view text) const {
  window_.WriteField(kValueColumn, row, kValueWidth, text);
}

}  // namespace qx
