#pragma once

namespace qx {

// Asks twice for a password, and locks the keyboard with it.
void LockKeyboardDialog();

}  // namespace qx
