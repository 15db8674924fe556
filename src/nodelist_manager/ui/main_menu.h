#pragma once

namespace qx {

// Runs the menu bar and its commands until the operator leaves it. For the verb "browse" it opens the browser by
// itself, and ends with it.
void RunMainMenu();

}  // namespace qx
