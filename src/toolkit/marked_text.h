#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"
#include "toolkit/window_style.h"

// Texts with colour marks: the characters 1, 2 and 3 take no column; each switches to its colour of
// `ColourSet::Marks`, or back to the text's own colour when that one is already on.

namespace qx {

inline constexpr char kHighlightMark = '\x01';

// `text` between two highlight marks. Safer than a literal, where "\x01" swallows a following "E" or "F".
std::string Highlighted(std::string_view text);

// The columns that the text takes.
int DisplayLength(std::string_view text);

// The text with blanks on both sides to take `width` columns, the smaller half on the left.
std::string CentreMarked(std::string_view text, int width);

// The cells that show the text.
std::vector<Cell> MarkedCells(std::string_view text, Attribute attribute, const ColourSet& colours);

}  // namespace qx
