#include "toolkit/screen_area.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace qx {
namespace {

template <typename Change>
void ChangeCells(const Rect& area, Change change) {
  const Rect visible = area.Within(WholeScreen());
  for (int row = visible.Top; row <= visible.Bottom; ++row) {
    const std::span<Cell> cells = EditScreenRow(row);
    for (int column = visible.Left; column <= visible.Right; ++column) {
      change(cells[static_cast<size_t>(column - 1)], column, row);
    }
  }
}

Rect TextArea(int column, int row, std::string_view text) {
  return Rect::OfSize(column, row, static_cast<int>(text.size()), 1);
}

}  // namespace

Cell CellAt(int column, int row) {
  return WholeScreen().Contains(column, row) ? ScreenRow(row)[static_cast<size_t>(column - 1)] : Cell{};
}

void PutCell(int column, int row, Cell cell) { FillArea({column, row, column, row}, cell.Char, cell.Attr); }

void WriteText(int column, int row, std::string_view text, Attribute attribute) {
  WriteText(column, row, text);
  RecolourArea(TextArea(column, row, text), attribute);
}

void WriteText(int column, int row, std::string_view text) {
  ChangeCells(TextArea(column, row, text),
              [&](Cell& cell, int at, int /*row*/) { cell.Char = text[static_cast<size_t>(at - column)]; });
}

std::string ReadText(int column, int row, int length) {
  std::string text;
  for (int offset = 0; offset < length; ++offset) text += CellAt(column + offset, row).Char;
  return text;
}

void FillArea(const Rect& area, char character, Attribute attribute) {
  ChangeCells(area, [&](Cell& cell, int /*column*/, int /*row*/) { cell = {character, attribute}; });
}

void RecolourArea(const Rect& area, Attribute attribute) {
  ChangeCells(area, [&](Cell& cell, int /*column*/, int /*row*/) { cell.Attr = attribute; });
}

void ScrollArea(const Rect& area, int rows, Attribute attribute) {
  const Rect visible = area.Within(WholeScreen());
  const auto left = static_cast<size_t>(visible.Left - 1);
  const auto width = static_cast<size_t>(std::max(visible.Width(), 0));
  // Each row takes one that is still to be overwritten: upwards from the top, downwards from the bottom.
  for (int step = 0; step < visible.Height(); ++step) {
    const int row = rows >= 0 ? visible.Top + step : visible.Bottom - step;
    const std::span<Cell> cells = EditScreenRow(row);
    if (width == 0) continue;
    if (const int from = row + rows; from >= visible.Top && from <= visible.Bottom) {
      const std::span<const Cell> source = ScreenRow(from).subspan(left, width);
      std::memmove(&cells[left], source.data(), source.size_bytes());
    } else {
      std::ranges::fill(cells.subspan(left, width), Cell{' ', attribute});
    }
  }
}

AreaCopy::AreaCopy(const Rect& area) : area_(area) {
  for (int row = area.Top; row <= area.Bottom; ++row) {
    for (int column = area.Left; column <= area.Right; ++column) cells_.push_back(CellAt(column, row));
  }
}

Cell AreaCopy::At(int column, int row) const {
  return cells_[static_cast<size_t>((row - area_.Top) * area_.Width() + column - area_.Left)];
}

void AreaCopy::Restore() const {
  ChangeCells(area_, [this](Cell& cell, int column, int row) { cell = At(column, row); });
}

}  // namespace qx
