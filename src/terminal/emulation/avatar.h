#pragma once

#include "terminal/emulation/emulator.h"

namespace qx {

// One byte for the Avatar interpreter (AVT/0 with repeated patterns). What is no command is shown.
void AvatarInput(Emulator& emulator, char c);

}  // namespace qx
