#pragma once

#include "terminal/ui/terminal_menus.h"

namespace qx {

// Steps a setting of the Line or the Options menu to its next value, and lets the port follow.
void ChangeSetting(TerminalAction setting);

}  // namespace qx
