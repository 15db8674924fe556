// Where bytes enter the emulations.
#pragma once

#include "terminal/emulation/emulator.h"

namespace qx {

// Shows a byte from the line: in hexadecimal while `HexDump` is on, else through the active emulation.
void ShowReceivedByte(Emulator& emulator, char c);

// Gives a byte to the active emulation.
void EmulationInput(Emulator& emulator, char c);

}  // namespace qx
