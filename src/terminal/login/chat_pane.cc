/*
 * Writes one side's text into its rows, scrolling at the bottom and carrying an unfinished word to
 * the next row. The word buffer follows the cursor, so moves other than writing and rubbing out
 * empty it.
 */
#include "terminal/login/chat_pane.h"

#include <algorithm>

#include "terminal/emulation/tab_stops.h"

namespace qx {

void ChatPane::Write(char c) {
  PutCell(column_, row_, {c, kNormalAttribute});
  if (c == ' ') {
    word_.clear();
  } else {
    word_ += c;
  }
  // With "abc" ending in column 80 this is 78. A result of 1 means the word fills the row, and
  // carrying it over would gain nothing.
  const int word_start = column_ + 1 - static_cast<int>(word_.size());
  if (column_ < area_.Right) {
    ++column_;
  } else if (word_wrap_ && word_start > 1) {
    CarryWordOver(word_start);
  } else {
    NewLine();
  }
  PlaceCursor();
}

void ChatPane::CarryWordOver(int first_column) {
  // Copied because NewLine empties word_.
  const std::string word = word_;
  ClearArea({first_column, row_, area_.Right, row_}, kNormalAttribute);
  NewLine();
  WriteText(1, row_, word, kNormalAttribute);
  column_ += static_cast<int>(word.size());
}

void ChatPane::NewLine() {
  if (row_ < area_.Bottom) {
    ++row_;
  } else {
    ScrollArea(area_, 1, kNormalAttribute);
  }
  column_ = 1;
  word_.clear();
  PlaceCursor();
}

bool ChatPane::Backspace() {
  if (column_ == 1) return false;
  PutCell(--column_, row_, {});
  if (!word_.empty()) word_.pop_back();
  PlaceCursor();
  return true;
}

int ChatPane::Tab() {
  // In the last column the difference is -1, which becomes 0.
  const int passed = std::max(std::min(NextTabStop(column_), area_.Right - 1) - column_, 0);
  column_ += passed;
  word_.clear();
  PlaceCursor();
  return passed;
}

void ChatPane::Clear() {
  ClearArea(area_, kNormalAttribute);
  column_ = 1;
  row_ = area_.Top;
  word_.clear();
  PlaceCursor();
}

void ChatPane::ToggleWordWrap() {
  word_wrap_ = !word_wrap_;
  word_.clear();
}

}  // namespace qx
