#pragma once

#include "terminal/emulation/emulator.h"

namespace qx {

// One byte for the VT-52 emulation. It reads the arguments of a command from the line itself.
void Vt52Input(Emulator& emulator, char c);

}  // namespace qx
