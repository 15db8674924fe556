#pragma once

#include <initializer_list>
#include <string_view>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/line_editor.h"
#include "toolkit/window.h"

namespace qx {

// The interior of a window, in cells from the centre of the screen.
Rect AroundCentre(int half_width, int rows_above, int rows_below);

// The window of a dialog, on the screen for as long as it lives.
class DialogWindow : public Window {
 public:
  DialogWindow(const Rect& interior, std::string_view title, std::initializer_list<KeyHint> keys = {{"Esc", "Abort"}});

  // A field at a place inside the window. Esc cancels it.
  EditField FieldAt(int column, int row, int length, Flags<EditFlag> options = {}) const;
};

}  // namespace qx
