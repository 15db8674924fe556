/*
 * Checks the names shown for hot keys; a key that cannot be one, such as Alt-1, plain q or Esc,
 * gets an empty name.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace qx {
namespace {

TEST(Keys, HotKeyNamesAreAltLettersAndFunctionKeys) {
  const std::pair<Key, std::string_view> cases[] = {
      {Key::kAltQ, "Alt-Q"},     {Key::kAltA, "Alt-A"},    {Key::kAltM, "Alt-M"},
      {Key::kAltZ, "Alt-Z"},     {Key::kF1, "F1"},         {Key::kShiftF5, "Shift-F5"},
      {Key::kCtrlF2, "Ctrl-F2"}, {Key::kAltF9, "Alt-F9"},  {Key::kAltF12, "Alt-F12"},
      {Key::kAlt1, ""},          {Key::kAltBackspace, ""}, {KeyOfChar('q'), ""},
      {Key::kEsc, ""},           {Key::kShiftTab, ""},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(HotKeyName(key), name) << static_cast<int>(key);
}

}  // namespace
}  // namespace qx
