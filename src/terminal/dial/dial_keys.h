// The keyboard while the terminal dials.
#pragma once

#include "foundation/input/keyboard.h"

namespace qx {

// Takes the key that waits, if any, with the mouse buttons as Enter and Esc. Alt-Q counts as Esc and stays waiting, so
// that it closes every window on the way out of the terminal.
inline Key TakeDialKey() {
  if (!KeyAvailable()) return Key::kNone;
  return PeekKeyWord() == Key::kAltQ ? Key::kEsc : MouseAsKey(GetKey());
}

}  // namespace qx
