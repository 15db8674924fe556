#pragma once

#include "terminal/emulation/emulator.h"

namespace qx {

// One byte for the VT-100 emulation. It reads the designator of a character set from the line itself.
void Vt100Input(Emulator& emulator, char c);

}  // namespace qx
