#pragma once

namespace qx {

// Lists the labels of the user keys. One that is pressed closes the window and is left waiting for the main loop.
void UserKeysWindow();

}  // namespace qx
