/*
 * Keeps a history of terminal lines and lets the operator look back through it. Characters and
 * line feeds are entered here as the emulator shows them, while the view into history is drawn
 * onto the same screen. Entering something therefore first returns to the live view. When the
 * configured size is reached, the oldest lines make room for new ones.
 */
#include "terminal/emulation/scrollback.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/files/write_buffer.h"
#include "foundation/text/numbers.h"

namespace qx {
namespace {

// What a line counts against the configured size.
constexpr size_t kBytesPerLine = 13;
constexpr size_t kBytesPerCell = 2;

constexpr size_t kWriteBufferSize = 8000;

std::string TextOf(std::span<const Cell> cells) {
  std::string text;
  for (const Cell& cell : cells) text += cell.Char;
  // In a blank row nothing is found, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

ScrollbackStore::ScrollbackStore(CellGrid& screen, int columns, int rows, size_t limit_bytes)
    : screen_(screen), columns_(columns), rows_(rows), limit_bytes_(limit_bytes) {
  InitScrollback();
}

void ScrollbackStore::SetScrollbackRows(int rows) {
  // There may be no more rows than stored lines, or a row would have no line behind it.
  rows_ = std::min(rows, static_cast<int>(lines_.size()));
  lines_back_ = 0;
}

void ScrollbackStore::InitScrollback() {
  lines_.assign(rows_, Line(columns_));
  lines_back_ = 0;
  just_pushed_ = false;
}

size_t ScrollbackStore::MemoryUsed() const { return lines_.size() * (kBytesPerLine + kBytesPerCell * columns_); }

int ScrollbackStore::ScrollbackSizeKb() const { return static_cast<int>(MemoryUsed() / kBytesPerKb); }

void ScrollbackStore::ScrollbackStoreChar(int column, int row, Cell cell) {
  StopLookingBack();
  if (row > rows_) return;
  LiveLine(row)[column - 1] = cell;
  just_pushed_ = false;
}

void ScrollbackStore::ScrollbackLineFeed(int row, Attribute attribute) {
  StopLookingBack();
  if (row != rows_) return;
  Line line;
  // At the limit the oldest line's storage is reused and the number of lines stays the same. With
  // 80 columns a line counts 13 + 2 * 80 = 173 bytes, so a limit of 100000 bytes stops the growth
  // at 579 lines.
  if (MemoryUsed() >= limit_bytes_) {
    line = std::move(lines_.front());
    lines_.pop_front();
  }
  line.assign(columns_, {' ', attribute});
  lines_.push_back(std::move(line));
}

void ScrollbackStore::PushScreenToScrollback(Attribute attribute) {
  // Until another character is stored, a second push does nothing, so clearing twice does not add
  // a screenful of blank lines.
  if (just_pushed_) return;
  for (int line = 0; line < rows_; ++line) ScrollbackLineFeed(rows_, attribute);
  just_pushed_ = true;
}

void ScrollbackStore::CaptureScreenToScrollback() {
  // Without this, a view into history would be copied over the live lines.
  StopLookingBack();
  for (int row = 1; row <= rows_; ++row) std::ranges::copy(screen_.EditRow(row).first(columns_), LiveLine(row).begin());
}

void ScrollbackStore::RedrawFromScrollback() {
  lines_back_ = 0;
  DrawScrollbackView();
}

void ScrollbackStore::StopLookingBack() {
  if (lines_back_ != 0) RedrawFromScrollback();
}

void ScrollbackStore::MoveViewBack(int lines) {
  lines_back_ = std::clamp(lines_back_ + lines, 0, HistoryLines());
  DrawScrollbackView();
}

void ScrollbackStore::DrawScrollbackView() {
  for (int row = 1; row <= rows_; ++row) std::ranges::copy(lines_[ViewTop() + row - 1], screen_.EditRow(row).begin());
}

bool ScrollbackStore::SaveScrollbackBuffer(KesFile& file) const {
  return WriteScrollbackLines(file, 0, static_cast<int>(lines_.size()));
}

bool ScrollbackStore::SaveScrollbackScreen(KesFile& file) const { return WriteScrollbackLines(file, ViewTop(), rows_); }

bool ScrollbackStore::WriteScrollbackLines(KesFile& file, int first, int count) const {
  WriteBuffer out(file, kWriteBufferSize);
  for (int line = first; line < first + count; ++line) {
    if (!out.Write(TextOf(lines_[line]) + "\r\n")) return false;
  }
  // The last lines may still be in the buffer, so a failure to write them shows only here.
  return out.Flush();
}

}  // namespace qx
