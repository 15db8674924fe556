#pragma once

#include <string>

#include "foundation/status/video_mode.h"

namespace qx {

// The nodelist manager works with the rows that the screen has.
inline constexpr VideoMode kScreenAsFound{.KeepMode = true};

// "Tolvarend/2; Nodelist Manager" and the version.
std::string NodeMgrIdentification();

// Draws the background of an interactive run. The first row is left to the menu bar, the last to its help line.
void ShowStartScreen();

}  // namespace qx
