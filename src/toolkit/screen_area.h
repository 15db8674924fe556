#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

// Operations on the screen as a whole. Coordinates are 1-based, and whatever lies outside the screen is ignored.

namespace qx {

// A rectangle of cells; all four edges belong to it.
struct Rect {
  int Left = 1;
  int Top = 1;
  int Right = 0;
  int Bottom = 0;

  static constexpr Rect OfSize(int left, int top, int width, int height) {
    return {left, top, left + width - 1, top + height - 1};
  }

  constexpr int Width() const { return Right - Left + 1; }
  constexpr int Height() const { return Bottom - Top + 1; }
  constexpr bool Contains(int column, int row) const {
    return column >= Left && column <= Right && row >= Top && row <= Bottom;
  }
  // Larger by `cells` on every side; smaller when that is negative.
  constexpr Rect Grown(int cells) const { return {Left - cells, Top - cells, Right + cells, Bottom + cells}; }
  // The part that also belongs to `other`.
  constexpr Rect Within(const Rect& other) const {
    return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
  }

  bool operator==(const Rect&) const = default;
};

inline Rect WholeScreen() { return {1, 1, ScreenColumns(), ScreenRows()}; }
// One row over the full width.
inline Rect WholeRow(int row) { return {1, row, ScreenColumns(), row}; }

// Where centred windows go. Both follow the screen's present size.
inline int CentreColumn() { return ScreenColumns() / 2; }
inline int CentreRow() { return ScreenRows() / 2; }

// A rectangle of this size in the middle of the screen.
inline Rect CentredArea(int width, int height) {
  return Rect::OfSize((ScreenColumns() - width) / 2 + 1, (ScreenRows() - height) / 2 + 1, width, height);
}

Cell CellAt(int column, int row);
void PutCell(int column, int row, Cell cell);

// Every byte takes one cell, control characters included.
void WriteText(int column, int row, std::string_view text, Attribute attribute);
// The same in the colours that the cells already have.
void WriteText(int column, int row, std::string_view text);
std::string ReadText(int column, int row, int length);

void FillArea(const Rect& area, char character, Attribute attribute);
inline void ClearArea(const Rect& area, Attribute attribute) { FillArea(area, ' ', attribute); }
void RecolourArea(const Rect& area, Attribute attribute);

// Moves the contents up by `rows`, or down when that is negative; the freed rows are blank in `attribute`.
void ScrollArea(const Rect& area, int rows, Attribute attribute);

// A copy of a rectangle of the screen.
class AreaCopy {
 public:
  explicit AreaCopy(const Rect& area);

  // By screen coordinates inside the rectangle.
  Cell At(int column, int row) const;

  // Writes the cells back where they came from.
  void Restore() const;

  bool operator==(const AreaCopy&) const = default;

 private:
  Rect area_;
  std::vector<Cell> cells_;
};

// Puts the cursor's position and shape back at the end of a scope.
class SavedCursor {
 public:
  SavedCursor() = default;
  SavedCursor(const SavedCursor&) = delete;
  SavedCursor& operator=(const SavedCursor&) = delete;
  ~SavedCursor() { SetCursor(cursor_); }

 private:
  Cursor cursor_ = GetCursor();
};

// Puts a part of the screen, and the cursor, back at the end of a scope.
class SavedScreen {
 public:
  explicit SavedScreen(const Rect& area = WholeScreen()) : copy_(area) {}
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;
  ~SavedScreen() { copy_.Restore(); }

 private:
  SavedCursor cursor_;
  AreaCopy copy_;
};

}  // namespace qx
