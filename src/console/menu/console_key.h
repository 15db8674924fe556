#pragma once

#include "foundation/process/hook.h"
#include "platform/keys.h"

namespace qx {

// Acts on a key typed at the waiting mailer: a user key, a key that opens a menu, or the hot key of an item. Returns
// when the action has ended; false when the key has no use.
bool HandleConsoleKey(Key key);

// Runs terminal mode on the mailer's port until the operator leaves it.
// Written by: programs/qx2.
inline Hook<void()> g_terminal_mode_hook{"terminal mode"};

}  // namespace qx
