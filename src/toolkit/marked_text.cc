#include "toolkit/marked_text.h"

#include <algorithm>

namespace qx {
namespace {

constexpr char kLastMark = '\x03';

bool IsMark(char character) { return character >= kHighlightMark && character <= kLastMark; }

}  // namespace

std::string Highlighted(std::string_view text) { return kHighlightMark + std::string(text) + kHighlightMark; }

int DisplayLength(std::string_view text) {
  return static_cast<int>(std::ranges::count_if(text, [](char character) { return !IsMark(character); }));
}

std::string CentreMarked(std::string_view text, int width) {
  const auto spare = static_cast<size_t>(std::max(0, width - DisplayLength(text)));
  return std::string(spare / 2, ' ') + std::string(text) + std::string(spare - spare / 2, ' ');
}

std::vector<Cell> MarkedCells(std::string_view text, Attribute attribute, const ColourSet& colours) {
  std::vector<Cell> cells;
  char mark = 0;
  for (const char character : text) {
    if (IsMark(character)) {
      mark = character == mark ? '\0' : character;
    } else {
      cells.push_back({character, mark == 0 ? attribute : colours.Marks[static_cast<size_t>(mark - kHighlightMark)]});
    }
  }
  return cells;
}

}  // namespace qx
