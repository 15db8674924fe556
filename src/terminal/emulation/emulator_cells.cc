// The operations on the cursor and the cells. Whatever numbers the remote sends are cut to the screen here.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/text/ascii.h"
#include "terminal/emulation/emulator.h"

namespace qx {
namespace {

// Moves the items towards the front by `steps`, or towards the back when that is negative; `blank` takes their place.
template <typename T>
void Shift(std::span<T> items, int64_t steps, const T& blank) {
  // For 10 cells and 3 steps, cells 3 to 9 move to 0 to 6 and the last three are blanked. With 10
  // steps or more `freed` is 10: the standard shift then does nothing, and the fill blanks them
  // all.
  const size_t freed = std::min<size_t>(std::abs(steps), items.size());
  if (steps > 0) {
    std::shift_left(items.begin(), items.end(), freed);
    std::ranges::fill(items.last(freed), blank);
  } else {
    std::shift_right(items.begin(), items.end(), freed);
    std::ranges::fill(items.first(freed), blank);
  }
}

}  // namespace

// The clamping is done in 64 bits, before the cast, so that a 32-bit parameter added to a
// coordinate cannot overflow. The margins play no part.
void Emulator::MoveTo(int64_t column, int64_t row) {
  state_.CursorCol = static_cast<int>(std::clamp<int64_t>(column, 1, columns_));
  state_.CursorRow = static_cast<int>(std::clamp<int64_t>(row, 1, rows_));
}

void Emulator::Index() {
  if (state_.CursorRow < state_.BottomMargin) {
    ++state_.CursorRow;
  } else {
    // Going through the teletype lets history and capture see this line feed as well.
    TtyOutput(ascii::kLf);
  }
}

void Emulator::NextLine() {
  state_.CursorCol = 1;
  TtyOutput(ascii::kLf);
}

void Emulator::ReverseIndex(Attribute attribute) {
  // Only the top margin itself scrolls. A cursor above the region moves up as far as row 1 and
  // stays there.
  if (state_.CursorRow == state_.TopMargin) {
    ScrollRows(state_.TopMargin, state_.BottomMargin, -1, attribute);
  } else {
    MoveBy(0, -1);
  }
}

void Emulator::SaveCursor() {
  state_.SavedColumn = state_.CursorCol;
  state_.SavedRow = state_.CursorRow;
  state_.SavedAttr = WithoutBlink(state_.Attr);
}

void Emulator::RestoreCursor() {
  MoveTo(state_.SavedColumn, state_.SavedRow);
  state_.Attr = state_.SavedAttr;
}

void Emulator::ReportCursor(int row) {
  host_.Reply("\033[" + std::to_string(row) + ";" + std::to_string(state_.CursorCol) + "R");
}

void Emulator::ClearPage(Attribute attribute) {
  // As in FormFeed, the push has to precede the erase; here all rows are blanked, whatever the
  // margins.
  scrollback_.PushScreenToScrollback(attribute);
  Erase(RowRange(1, rows_), attribute);
}

void Emulator::Fill(const Rect& area, Cell cell) {
  const Rect visible = area.Within(RowRange(1, rows_));
  // subspan needs a valid width. An area without rows needs no check, as the loop then ends at
  // once.
  if (visible.Width() < 1) return;
  for (int row = visible.Top; row <= visible.Bottom; ++row) {
    std::ranges::fill(host_.EditRow(row).subspan(visible.Left - 1, visible.Width()), cell);
  }
}

void Emulator::EraseInRow(EraseExtent extent, Attribute attribute) {
  // The extent can be a number from the remote cast to the enum, so values above 2 do occur.
  if (extent > EraseExtent::kAll) return;
  const int left = extent == EraseExtent::kToEnd ? state_.CursorCol : 1;
  const int right = extent == EraseExtent::kFromStart ? state_.CursorCol : columns_;
  Erase({left, state_.CursorRow, right, state_.CursorRow}, attribute);
}

void Emulator::Scroll(const Rect& area, int64_t lines, Attribute attribute) {
  const Rect visible = area.Within(RowRange(1, rows_));
  if (visible.Width() < 1 || lines == 0) return;
  const auto cells_of = [&](int64_t row) {
    return host_.EditRow(static_cast<int>(row)).subspan(visible.Left - 1, visible.Width());
  };
  // In this order no row is overwritten before it has been moved.
  for (int done = 0; done < visible.Height(); ++done) {
    // Moving rows 1 to 5 up by 2, rows 1, 2 and 3 take rows 3, 4 and 5, while rows 4 and 5 find no
    // source and are blanked. Moving down starts at the bottom row instead.
    const int row = lines > 0 ? visible.Top + done : visible.Bottom - done;
    const int64_t source = row + lines;
    if (source >= visible.Top && source <= visible.Bottom) {
      const std::span<const Cell> cells = cells_of(source);
      std::copy(cells.begin(), cells.end(), cells_of(row).begin());
    } else {
      std::ranges::fill(cells_of(row), Cell{' ', attribute});
    }
  }
}

void Emulator::ScrollRows(int top, int bottom, int64_t lines, Attribute attribute) {
  Scroll(RowRange(top, bottom), lines, attribute);
  // The row number is the index, and entry 0 is not used. Unlike Scroll, this does not clip, so
  // `top` to `bottom` must be rows of the screen in order. Freed rows become single width.
  Shift(std::span(state_.DoubleWidthRows).subspan(top, bottom - top + 1), lines, false);
}

void Emulator::InsertCharacters(int64_t count) {
  // The cells pushed past the last column are lost.
  Shift(CursorRowCells().subspan(state_.CursorCol - 1), -count, Cell{' ', state_.Attr});
}

void Emulator::DeleteCharacters(int64_t count) {
  Shift(CursorRowCells().subspan(state_.CursorCol - 1), count, Cell{' ', state_.Attr});
}

}  // namespace qx
