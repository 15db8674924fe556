#pragma once

#include <string>

namespace qx {

// "Tolvarend/2; Nodelist Manager" and the version.
std::string NodeMgrIdentification();

// Draws the background of an interactive run. The first row is left to the menu bar, the last to its help line.
void ShowStartScreen();

}  // namespace qx
