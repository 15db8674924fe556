/*
 * Places dialog windows by their distance from the centre of the screen and shows them, with title
 * and key help, as soon as they are built.
 */
#include "console/dialogs/dialog_window.h"

namespace qx {

// AroundCentre(12, 1, 1) runs from 12 columns left of the centre to 12 right of it, and from one
// row above to one below.
Rect AroundCentre(int half_width, int rows_above, int rows_below) {
  return {CentreColumn() - half_width, CentreRow() - rows_above, CentreColumn() + half_width, CentreRow() + rows_below};
}

DialogWindow::DialogWindow(const Rect& interior, std::string_view title, std::initializer_list<KeyHint> keys)
    : Window(interior) {
  if (!title.empty()) SetTitle(title);
  SetFooter(KeyHelpLine(keys));
  Show();
}

EditField DialogWindow::FieldAt(int column, int row, int length, Flags<EditFlag> options) const {
  return {.Column = ColumnOnScreen(column),
          .Row = RowOnScreen(row),
          .MaxLen = length,
          .Options = options | EditFlag::kEscCancels,
          .DoneAttr = Colours().Highlight()};
}

}  // namespace qx
