// The help lines of the phone directory and its editors.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// A line such as "F10-Save  Esc-Abort" with the name of every key highlighted: that is the part of a word in front of
// its dash.
std::string KeyHelp(std::string_view text);

}  // namespace qx
