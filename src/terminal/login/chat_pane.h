#pragma once

#include <string>

#include "toolkit/screen_area.h"

namespace qx {

// The rows in which one side of a conversation types, with word wrap. The visible cursor follows what is written.
class ChatPane {
 public:
  // The area begins in the screen's first column.
  explicit ChatPane(const Rect& area) : area_(area), row_(area.Top) {}

  void Write(char c);
  void NewLine();

  // Rubs out the last character; false at the start of a row.
  bool Backspace();

  // Goes to the next tab stop, but never into the last column. Returns the number of columns passed.
  int Tab();

  void Clear();
  void ToggleWordWrap();
  void PlaceCursor() const { MoveCursor(column_, row_); }

 private:
  void CarryWordOver(int first_column);

  Rect area_;
  int column_ = 1;
  int row_;
  bool word_wrap_ = true;
  std::string word_;  // the word being typed; it always ends just left of the cursor
};

}  // namespace qx
