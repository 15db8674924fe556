/*
 * Builds the heading as a list of lines first, because the window's place and size depend on it.
 * The window proper is only the progress rows, which can then scroll by themselves; the heading
 * stands above them inside a frame extended upwards. A pointer to the open window lets other code
 * add progress lines.
 */
#include "line/modem/dial_window.h"

#include <algorithm>

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kProgressRows = 4;
constexpr size_t kLeastTextWidth = 40;
// Besides the texts: the row between the two groups, a blank row below them, and the divider's.
constexpr int kExtraRows = 3;

DialWindow* current_window = nullptr;

// Strips commas at the ends only: ",V34,CM," becomes "V34,CM".
std::string BareFlags(std::string_view flags) {
  std::string text = TrimText(flags);
  text.erase(text.find_last_not_of(',') + 1);
  return text.erase(0, text.find_first_not_of(','));
}

std::vector<std::string> HeadingOf(const DialInfo& info) {
  std::vector<std::string> lines = {info.AddressText, info.SystemName, info.Location};
  std::erase(lines, "");
  // An empty line separates the groups, but only when the first one has any text.
  if (!lines.empty()) lines.emplace_back();
  for (const std::string& text : {info.PhoneNumber, BareFlags(info.FlagsText)}) {
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

// Empty lines are not counted here, as `kExtraRows` already includes the separating row: five
// texts give 8.
int HeadingRows(const std::vector<std::string>& heading) {
  return kExtraRows + static_cast<int>(std::ranges::count_if(heading, [](const auto& line) { return !line.empty(); }));
}

Rect ProgressArea(const std::vector<std::string>& heading) {
  size_t text_width = kLeastTextWidth;
  for (const std::string& line : heading) text_width = std::max(text_width, line.size());
  const int width = std::min(static_cast<int>(text_width) + 2, ScreenColumns() - 4);
  // Centred at two thirds of the screen, but kept within its right edge: on 80 columns a width of
  // 42 starts at 32, and a width of 70 at 10 instead of 18.
  const int left = std::max(2, std::min(2 * ScreenColumns() / 3 - width / 2, ScreenColumns() - width));
  const int rows = HeadingRows(heading);
  const int top = CentreRow() - rows / 2;
  return Rect::OfSize(left, top + rows + 1, width, kProgressRows);
}

}  // namespace

DialWindow::DialWindow(const DialInfo& info) : DialWindow(HeadingOf(info)) {}

DialWindow::DialWindow(const std::vector<std::string>& heading) : window_(ProgressArea(heading)) {
  const int divider_row = HeadingRows(heading) + 1;
  Rect frame = window_.Area().Grown(1);
  // Lifts only the top edge, making space for the heading and the divider above the progress rows.
  frame.Top -= divider_row;
  window_.SetFrame(frame);
  window_.SetTitle("Dialing");
  window_.SetFooter("Esc-Abort");
  window_.AddSeparator(divider_row);
  window_.Show();

  int row = 2;
  for (const std::string& line : heading) window_.InsideFrame().WriteCentred(row++, line);
  current_window = this;
}

// No earlier window is restored, so only one should exist at a time.
DialWindow::~DialWindow() { current_window = nullptr; }

void DialWindow::AddLine(std::string_view text) {
  std::string line = TrimText(text);
  if (line.empty()) return;
  // `last_line_` holds the text without its counter, so a third "RINGING" still matches and
  // overwrites "RINGING (#2)" in the same row. Only a new text scrolls.
  if (line == last_line_) {
    line += " (#" + std::to_string(++repeat_count_) + ")";
  } else {
    last_line_ = line;
    repeat_count_ = 1;
    window_.ScrollUp(1, kProgressRows);
  }
  window_.WriteField(2, kProgressRows, window_.Width() - 1, line);
  window_.PlaceCursor(2 + static_cast<int>(line.size()), kProgressRows);
}

DialWindow* CurrentDialWindow() { return current_window; }

}  // namespace qx
