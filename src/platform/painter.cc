/*
 * Turns a buffer of character cells into the escape sequences that bring a terminal from its
 * present picture to the new one. Paint skips each cell that equals its record of what was sent;
 * for the rest it emits a position, an attribute and a UTF-8 glyph. The helpers remember the last
 * value they sent and stay silent when asked for it again, so the record must match the terminal.
 * After anything else has written there, Reset has to come first.
 */
#include "platform/painter.h"

#include <array>

#include "platform/code_page.h"

namespace qx {
namespace {

// An attribute counts blue, green, red from the low bit; a terminal counts red, green, blue.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kColourMask = 0x07;
constexpr int kBrightBit = 0x08;
constexpr int kBlinkBit = 0x80;

constexpr int kForeground = 30;
constexpr int kBackground = 40;
constexpr int kBrightOffset = 60;

}  // namespace

// Position 0, 0 matches no cell and the empty optionals match no attribute or shape, so the next
// painting sends all of them afresh.
void Painter::Reset(int visible_columns, int visible_rows, bool bright_backgrounds) {
  *this = Painter();
  visible_columns_ = visible_columns;
  visible_rows_ = visible_rows;
  bright_backgrounds_ = bright_backgrounds;
}

std::string Painter::Paint(std::span<const Cell> cells, int columns, const Cursor& cursor) {
  shown_.resize(cells.size());
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (shown_[i] == cells[i]) continue;
    shown_[i] = cells[i];
    // With 80 columns, cell 85 lies in column 6 of row 2.
    const int column = static_cast<int>(i % columns) + 1;
    const int row = static_cast<int>(i / columns) + 1;
    // A clipped cell has already been recorded as shown, so it is not looked at again until it
    // changes or Reset forgets it.
    if (column > visible_columns_ || row > visible_rows_) continue;
    MoveTo(column, row, out);
    SelectAttribute(cells[i].Attr, out);
    AppendUtf8(GlyphOf(cells[i].Char), out);
    // The terminal moves on by itself after a glyph, so a run of changed neighbours needs only one
    // move.
    ++column_;
  }
  if (cursor.Shape != CursorShape::kHidden) MoveTo(cursor.Column, cursor.Row, out);
  SelectCursorShape(cursor.Shape, out);
  return out;
}

void Painter::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  column_ = column;
  row_ = row;
  out += "\033[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

void Painter::SelectAttribute(Attribute attribute, std::string& out) {
  if (attribute_ == attribute) return;
  attribute_ = attribute;
  const bool top_bit = (attribute & kBlinkBit) != 0;
  // Attribute 0x1E gives colour 6, mapped to 3, and bright: 30 + 3 + 60 = 93. Its background 1
  // maps to 4: 40 + 4 = 44.
  const int foreground =
      kForeground + kTerminalColour[attribute & kColourMask] + ((attribute & kBrightBit) != 0 ? kBrightOffset : 0);
  const int background = kBackground + kTerminalColour[attribute >> 4 & kColourMask] +
                         (top_bit && bright_backgrounds_ ? kBrightOffset : 0);
  // The leading 0 ends any blinking left from the attribute before.
  out += top_bit && !bright_backgrounds_ ? "\033[0;5;" : "\033[0;";
  out += std::to_string(foreground) + ';' + std::to_string(background) + 'm';
}

void Painter::SelectCursorShape(CursorShape shape, std::string& out) {
  if (shape_ == shape) return;
  shape_ = shape;
  switch (shape) {
    case CursorShape::kHidden:
      out += "\033[?25l";
      break;
    case CursorShape::kNormal:
      out += "\033[3 q\033[?25h";
      break;
    case CursorShape::kBlock:
      out += "\033[1 q\033[?25h";
      break;
  }
}

}  // namespace qx
