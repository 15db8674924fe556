#pragma once

#include <string>
#include <vector>

namespace qx {

// The texts of a row of buttons, each with its hot letter between two highlight marks.
using ChoiceList = std::vector<std::string>;

inline constexpr char kChoiceCancelled = '\x1B';

struct Question {
  std::string Title;
  std::string Message;      // shortened to fit the screen
  std::string Detail = {};  // a second line; may hold colour marks
  ChoiceList Buttons;
  // The answer of each button, in order. With `kChoiceCancelled` among them, Esc, Alt-Q and the time-out cancel.
  std::string Hotkeys;
  // The answer of the button that is highlighted first.
  char DefaultKey = 0;
  int TimeoutTenths = 0;
};

// Asks with a row of buttons and returns the answer, or 0 when no key can be read. An Alt-Q that cancels is left
// waiting for the caller.
char ChoiceDialog(const Question& question);

}  // namespace qx
