#pragma once

// Each of the screens stays until a key or its time-out; an Alt-Q is left waiting for the terminal.

#include <memory>

#include "toolkit/window.h"

namespace qx {

void RawModeHelp();
void KeypadHelp();
void ProgramNotice();

// The notice alone, for as long as the window lives.
[[nodiscard]] std::unique_ptr<Window> OpenProgramNotice();

}  // namespace qx
