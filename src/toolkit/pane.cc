#include "toolkit/pane.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "toolkit/marked_text.h"

namespace qx {

void Pane::Write(int column, int row, std::string_view text, Attribute attribute) const {
  // What falls inside the pane, as one run of cells.
  const int first = ColumnOnScreen(column);
  const int screen_row = RowOnScreen(row);
  const int left = std::max(first, area_.Left);
  const auto right = static_cast<int>(std::min<int64_t>(first + std::ssize(text) - 1, area_.Right));
  if (screen_row < area_.Top || screen_row > area_.Bottom || left > right) return;
  WriteText(left, screen_row, text.substr(static_cast<size_t>(left - first), static_cast<size_t>(right - left + 1)),
            attribute);
}

void Pane::WriteCentred(int row, std::string_view text) const {
  Write(CentredColumn(static_cast<int>(text.size())), row, text);
}

void Pane::WriteRight(int row, std::string_view text) const {
  Write(Width() - static_cast<int>(text.size()) + 1, row, text);
}

void Pane::WriteField(int column, int row, int width, std::string_view text) const {
  std::string field(text);
  field.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  Write(column, row, field);
}

void Pane::WriteMarked(int column, int row, std::string_view text) const {
  for (const Cell& cell : MarkedCells(text, colours_.Text, colours_)) Put(column++, row, cell);
}

void Pane::WriteMarkedCentred(int row, std::string_view text) const {
  WriteMarked(CentredColumn(DisplayLength(text)), row, text);
}

void Pane::Clear() const { ClearArea(area_, colours_.Text); }

void Pane::ClearRow(int row) const { WriteField(1, row, Width(), {}); }

void Pane::Recolour(int column, int row, int length, Attribute attribute) const {
  RecolourArea(Rect::OfSize(ColumnOnScreen(column), RowOnScreen(row), length, 1).Within(area_), attribute);
}

void Pane::ScrollUp(int top, int bottom) const {
  const Rect rows{area_.Left, RowOnScreen(top), area_.Right, RowOnScreen(bottom)};
  ScrollArea(rows.Within(area_), 1, colours_.Text);
}

void Pane::PlaceCursor(int column, int row) const {
  MoveCursor(ColumnOnScreen(std::max(1, std::min(column, Width()))), RowOnScreen(std::max(1, std::min(row, Height()))));
}

void Pane::Put(int column, int row, Cell cell) const {
  if (area_.Contains(ColumnOnScreen(column), RowOnScreen(row))) PutCell(ColumnOnScreen(column), RowOnScreen(row), cell);
}

int Pane::CentredColumn(int length) const { return std::max(0, Width() - length) / 2 + 1; }

}  // namespace qx
