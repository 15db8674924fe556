#pragma once

#include "terminal/emulation/emulator.h"

namespace qx {

// One byte for the ANSI emulation, as bulletin boards use it. What is no escape sequence goes on to Avatar, if that is
// allowed.
void AnsiInput(Emulator& emulator, char c);

}  // namespace qx
