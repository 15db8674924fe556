#include "toolkit/picture_mask.h"

#include <algorithm>

namespace qx {

std::string FormatPicture(std::string_view picture, int64_t value, char thousands) {
  std::string rest = std::to_string(value);
  std::string text(picture);
  for (size_t left = text.size(); left > 0; --left) {
    char& place = text[left - 1];
    if (place != '#' && place != ',') continue;
    if (rest.empty()) {
      place = ' ';
    } else if (place == ',' && rest.back() != '-') {
      place = thousands;
    } else {
      place = rest.back();
      rest.pop_back();
    }
  }
  if (rest.empty()) return text;

  text = picture;
  std::ranges::replace(text, ',', thousands);
  std::ranges::replace(text, '#', '*');
  return text;
}

}  // namespace qx
