// The terminal's keyboard and mouse. The programs read keys through foundation/input.
#pragma once

#include <optional>

#include "platform/keys.h"

namespace qx {

struct KeyEvent {
  Key Word = Key::kNone;
  int Column = 0;  // Where a mouse button was pressed.
  int Row = 0;
};

// Puts the terminal into raw mode, until it is lent or released.
void OpenKeyboard();

// False when no key can ever come: there is no terminal, or it went away.
bool HasKeyboard();

// Asks the terminal to report mouse buttons, or to stop. False without a keyboard.
bool EnableMouseReports(bool on);

// The next key, if one waits. Cheap enough for every pass of a polling loop.
std::optional<KeyEvent> PeekKeyEvent();
std::optional<KeyEvent> TakeKeyEvent();
void DiscardKeyEvents();

// The seams through which tests type: a key behind those that wait, and a keyboard where there is no terminal.
void InjectKeyEvent(const KeyEvent& event);
void SimulateKeyboard(bool present);

}  // namespace qx
