/*
 * Shows the state of an outbound call in a centred window: the called system on top, the last
 * received line in the middle and the handshake status at the bottom. The constructor draws the
 * fixed part, and Status and Line then rewrite one row each. Once the window is hidden they draw
 * nothing, but Status goes on logging.
 */
#include "session/call/connect_progress_window.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kWidth = 74;
constexpr int kNameRow = 1;
constexpr int kLocationRow = 2;
constexpr int kLineRow = 4;
constexpr int kStatusRow = 6;
constexpr int kTextColumn = 2;

}  // namespace

ConnectProgressWindow::ConnectProgressWindow(std::string_view connect_line)
    : window_(Rect::OfSize(CentreColumn() - kWidth / 2 + 1, CentreRow() - kStatusRow / 2, kWidth, kStatusRow)) {
  window_.SetTitle("Connection progress");
  window_.SetFooter(TrimText(connect_line));
  window_.AddSeparator(kLineRow - 1);
  window_.AddSeparator(kStatusRow - 1);
  window_.Show();
  WriteRow(kNameRow, g_call.Remote.SystemName, AddressToText(g_call.Remote.Address));
  WriteRow(kLocationRow, g_call.Remote.Location, g_call.Remote.Phone);
}

void ConnectProgressWindow::Status(std::string_view text) {
  // Must come before the look at the first character, which an empty text does not have.
  if (text.empty()) return;
  if (IsLogLineClass(text.front())) {
    LogWrite(text);
    // Cuts the class and the blank after it, so "+ Connected" is shown as "Connected". The minimum
    // covers a text that is the class alone.
    text.remove_prefix(std::min<size_t>(2, text.size()));
  }
  if (!window_.IsShown()) return;
  WriteRow(kStatusRow, text);
  window_.PlaceCursor(kTextColumn + static_cast<int>(text.size()), kStatusRow);
  SetCursorShape(CursorShape::kNormal);
}

void ConnectProgressWindow::Line(std::string_view text) {
  if (window_.IsShown()) WriteRow(kLineRow, TrimText(text));
}

void ConnectProgressWindow::WriteRow(int row, std::string_view left, std::string_view right) const {
  window_.WriteField(kTextColumn, row, kWidth - kTextColumn, left);
  // Ends the right-hand text at the edge: 10 characters in a width of 74 start at column 64. It is
  // written after the left field, which spans the same columns.
  window_.Write(kWidth - static_cast<int>(right.size()), row, right);
}

}  // namespace qx
