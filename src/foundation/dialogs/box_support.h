#pragma once

#include <string>
#include <string_view>

#include "foundation/input/key_wait.h"

// What the message boxes and the choice dialog share.

namespace qx {

// The key wait of a box, until the end of the scope: its own time-out (none for 0, and never in the nodelist
// manager), and the clock keeps running on the mailer's main screen.
class BoxKeyWait {
 public:
  explicit BoxKeyWait(int timeout_tenths);

 private:
  SavedKeyWait saved_;
};

// The text, short enough for a box on this screen: a path shows in its host form and loses leading directories first,
// then any text its end.
std::string FitToBox(std::string_view text);

}  // namespace qx
