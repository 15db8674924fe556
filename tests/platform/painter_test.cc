/*
 * Compares the exact terminal output for small cell buffers.
 */
#include "platform/painter.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(Painter, SendsOnlyChangedCellsAndNeverAControlByte) {
  std::vector<Cell> cells(8);
  const Cursor cursor{1, 1, CursorShape::kHidden};
  Painter painter;
  painter.Reset(4, 2, false);
  painter.Paint(cells, 4, cursor);
  EXPECT_EQ(painter.Paint(cells, 4, cursor), "");

  // Cell 5 in rows of 4 is row 2, column 2. Cell 6 follows it directly and needs no cursor move.
  // Both bytes would start a control sequence if sent raw, so their glyphs are sent.
  cells[5] = {'\033', 0x1E};
  cells[6] = {'\x9B', 0xC1};
  EXPECT_EQ(painter.Paint(cells, 4, cursor), "\033[2;2H\033[0;93;44m←\033[0;5;34;41m¢");
}

TEST(Painter, LeavesOutWhatAShrunkenWindowCannotShow) {
  const std::vector<Cell> cells = {{'a'}, {'b'}, {'c'}, {'d'}};
  Painter painter;
  painter.Reset(1, 1, false);
  EXPECT_EQ(painter.Paint(cells, 2, {1, 1, CursorShape::kHidden}), "\033[1;1H\033[0;37;40ma\033[?25l");
}

}  // namespace
}  // namespace qx
