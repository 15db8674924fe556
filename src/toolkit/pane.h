#pragma once

#include <string_view>

#include "toolkit/screen_area.h"
#include "toolkit/window_style.h"

namespace qx {

// A rectangle of the screen with coordinates of its own: (1, 1) is its top left cell, and every write is cut at
// its edges. Writes without an attribute use the text colour.
class Pane {
 public:
  Pane(const Rect& area, const ColourSet& colours) : area_(area), colours_(colours) {}

  const Rect& Area() const { return area_; }
  int Width() const { return area_.Width(); }
  int Height() const { return area_.Height(); }
  const ColourSet& Colours() const { return colours_; }

  // Screen coordinates of a column or row of the pane.
  int ColumnOnScreen(int column) const { return area_.Left + column - 1; }
  int RowOnScreen(int row) const { return area_.Top + row - 1; }

  // Every byte is a glyph: for text that comes from outside.
  void Write(int column, int row, std::string_view text) const { Write(column, row, text, colours_.Text); }
  void Write(int column, int row, std::string_view text, Attribute attribute) const;
  void WriteCentred(int row, std::string_view text) const;
  // The text ends in the last column.
  void WriteRight(int row, std::string_view text) const;
  // Cut or padded with blanks to `width`.
  void WriteField(int column, int row, int width, std::string_view text) const;

  // Colour marks are obeyed (toolkit/marked_text.h).
  void WriteMarked(int column, int row, std::string_view text) const;
  void WriteMarkedCentred(int row, std::string_view text) const;

  void Clear() const;
  void ClearRow(int row) const;
  void Recolour(int column, int row, int length, Attribute attribute) const;
  // Moves the rows `top` to `bottom` up by one and blanks the last of them.
  void ScrollUp(int top, int bottom) const;

  // The cursor stays inside the pane.
  void PlaceCursor(int column, int row) const;

 private:
  void Put(int column, int row, Cell cell) const;
  int CentredColumn(int length) const;

  Rect area_;
  ColourSet colours_;
};

}  // namespace qx
