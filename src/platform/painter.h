#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace qx {

// Remembers what the terminal shows and works out the ECMA-48 sequences that turn it into a new picture.
class Painter {
 public:
  // Forgets the picture. Cells outside `visible_columns` and `visible_rows` are left out from now on.
  void Reset(int visible_columns, int visible_rows, bool bright_backgrounds);

  // Takes it that the terminal is blank in its own colours, and leaves normal blanks unpainted.
  void AssumeBlank(size_t cell_count) { shown_.assign(cell_count, Cell{}); }

  // Empty when nothing changed. `cells` are whole rows of `columns`.
  std::string Paint(std::span<const Cell> cells, int columns, const Cursor& cursor);

 private:
  void MoveTo(int column, int row, std::string& out);
  void SelectAttribute(Attribute attribute, std::string& out);
  void SelectCursorShape(CursorShape shape, std::string& out);

  std::vector<std::optional<Cell>> shown_;
  int visible_columns_ = 0;
  int visible_rows_ = 0;
  bool bright_backgrounds_ = false;
  int column_ = 0;
  int row_ = 0;
  std::optional<Attribute> attribute_;
  std::optional<CursorShape> shape_;
};

}  // namespace qx
