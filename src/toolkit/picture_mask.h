#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// A whole number in the form of a picture such as "#,###,###.", and as long as it. "#" takes a digit, or a blank in
// front of the number; "," is `thousands` between digits and a blank otherwise; any other character stays. A number
// that does not fit fills the places with "*".
std::string FormatPicture(std::string_view picture, int64_t value, char thousands);

}  // namespace qx
