/*
 * Draws on the test screen and compares cells and pictures of it with what windows, area scrolling
 * and cursor moves are to leave there; marked text and number pictures are checked by the values
 * they return. Windows and the free drawing functions share one screen and one cursor, so the
 * window tests put down a known background or text and look at it again beside the windows and
 * after they have gone.
 */
#include "toolkit/window.h"

#include <algorithm>
#include <array>
#include <memory>

#include "support/screen_checks.h"
#include "toolkit/marked_text.h"
#include "toolkit/picture_mask.h"

namespace qx {
namespace {

using test::PictureOf;

TEST(WindowTest, DrawsFrameHeadersSeparatorAndShadow) {
  FillArea(WholeScreen(), '.', kNormalAttribute);
  Window window(Rect::OfSize(3, 5, 16, 1));
  window.SetFrame({2, 2, 19, 6});
  window.AddSeparator(2);
  window.SetTitle("Title");
  window.SetHeader(HeaderPlace::kBottomLeft, "a long text");
  window.Show();
  window.SetHeader(HeaderPlace::kBottomLeft, "AB");
  window.SetHeader(HeaderPlace::kBottomRight, "1/2");
  window.InsideFrame().WriteCentred(1, "above");
  // Column 1 is the first of the interior, so "cu" falls off at columns -1 and 0, and the next 16
  // characters fill the row.
  window.Write(-1, 1, "cut on both of its sides");
  window.Write(1, 2, "below the interior");

  EXPECT_EQ(PictureOf({1, 2, 22, 7}),
            ".┌──── Title ─────┐...\n"
            ".│     above      │...\n"
            ".├────────────────┤...\n"
            ".│t on both of its│...\n"
            ".└AB───────────1/2┘...\n"
            "......................\n");
  const ColourSet colours;
  EXPECT_EQ(CellAt(2, 2).Attr, colours.Frame);
  EXPECT_EQ(CellAt(3, 3).Attr, colours.Text);
  // The shadow lies two columns right of the frame and one row down. It changes the colour only;
  // the dots stay.
  for (const auto& [column, row] : {std::pair{20, 3}, {21, 7}, {4, 7}})
    EXPECT_EQ(CellAt(column, row).Attr, colours.Shadow);
  for (const auto& [column, row] : {std::pair{20, 2}, {22, 4}, {3, 7}})
    EXPECT_EQ(CellAt(column, row).Attr, kNormalAttribute);
}

TEST(WindowTest, ClosingInAnyOrderRestoresEveryCellAndTheCursor) {
  test::FillScreenWithPattern();
  const Cursor cursor{7, 9, CursorShape::kBlock};
  SetCursor(cursor);
  const AreaCopy before(WholeScreen());

  // They overlap, and the last hangs over the screen's edge.
  const std::array<Rect, 3> areas = {{{5, 5, 50, 15}, {30, 10, 70, 20}, {45, 14, 85, 26}}};
  // Sorted to begin with, so that next_permutation() goes through all six orders before the loop
  // ends.
  std::array<size_t, 3> order = {0, 1, 2};
  do {
    std::array<std::unique_ptr<Window>, 3> windows;
    for (size_t index = 0; index < windows.size(); ++index) {
      windows[index] = std::make_unique<Window>(areas[index]);
      windows[index]->Show();
      windows[index]->Write(1, 1, "window " + std::to_string(index));
      windows[index]->PlaceCursor(2, 2);
    }
    windows[order[0]].reset();
    windows[order[1]].reset();
    // With two closed, the third must still show its own text, whatever lay over it.
    EXPECT_EQ(ReadText(areas[order[2]].Left, areas[order[2]].Top, 8), "window " + std::to_string(order[2]));
    windows[order[2]].reset();
    EXPECT_EQ(AreaCopy(WholeScreen()), before);
    EXPECT_EQ(GetCursor(), cursor);
  } while (std::ranges::next_permutation(order).found);
}

TEST(WindowTest, WhatIsDrawnBehindShowsOnlyWhenTheWindowGoes) {
  Window window({5, 5, 20, 6});
  window.Show();
  window.Write(1, 1, "front");
  window.PlaceCursor(3, 1);
  Window::DrawBehindAll([] {
    WriteText(1, 5, "behind the window", kNormalAttribute);
    MoveCursor(18, 5);
  });
  // The text written behind shows only left of the frame at column 4. The cursor stays at the
  // window's 5 + 3 - 1 = 7 until Hide() lets the one at 18 through.
  EXPECT_EQ(PictureOf({1, 5, 10, 5}), "beh│front \n");
  EXPECT_EQ(GetCursor().Column, 7);

  window.Hide();
  EXPECT_EQ(test::ScreenLine(5), "behind the window");
  EXPECT_EQ(GetCursor().Column, 18);
  window.Show();
  EXPECT_EQ(PictureOf({1, 5, 10, 5}), "beh│front \n");
}

TEST(ScreenAreaTest, ScrollsOnlyItsRectangleInBothDirections) {
  for (int row = 1; row <= 4; ++row) WriteText(1, row, std::string(4, static_cast<char>('0' + row)), kNormalAttribute);
  // A positive count moves rows up: column 2 goes from 1 2 3 to 2 3 blank, and row 4 is outside. A
  // negative one moves them down: column 3 becomes blank blank 1 2.
  ScrollArea({2, 1, 2, 3}, 1, kNormalAttribute);
  ScrollArea({3, 1, 3, 4}, -2, kNormalAttribute);
  EXPECT_EQ(PictureOf({1, 1, 4, 4}), "12 1\n23 2\n3 13\n4424\n");
}

TEST(MarkedTextTest, MarksSwitchColoursAndTakeNoColumn) {
  const std::string text = "a\1b\3c\3d\2e";
  const ColourSet colours;
  // The second \3 ends its colour and brings 7 back. Centring puts the odd blank of 8 - 5 = 3 on
  // the right.
  const std::vector<Cell> expected = {
      {'a', 7}, {'b', colours.Marks[0]}, {'c', colours.Marks[2]}, {'d', 7}, {'e', colours.Marks[1]}};
  EXPECT_EQ(MarkedCells(text, 7, colours), expected);
  EXPECT_EQ(DisplayLength(text), 5);
  EXPECT_EQ(CentreMarked(text, 8), " " + text + "  ");
}

TEST(PictureMaskTest, GroupsDigitsAndNeverShowsAWrongNumber) {
  EXPECT_EQ(FormatPicture("#,###,###.", 0, ','), "        0.");
  EXPECT_EQ(FormatPicture("#,###,###.", 999, ','), "      999.");
  EXPECT_EQ(FormatPicture("#,###,###.", 1234567, '.'), "1.234.567.");
  EXPECT_EQ(FormatPicture("#,###", -123, ','), " -123");
  EXPECT_EQ(FormatPicture("###,###,###,###", 5'000'000'000, ','), "  5,000,000,000");
  // Five digits have only four places, so stars stand there instead of a cut number.
  EXPECT_EQ(FormatPicture("#,###", 10000, ','), "*,***");
}

}  // namespace
}  // namespace qx
