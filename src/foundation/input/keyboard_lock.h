// The keyboard lock: while a password is set, every key counts as its next character and does nothing else.
#pragma once

#include <string_view>

#include "platform/keys.h"

namespace qx {

inline constexpr size_t kMaxLockPasswordLength = 15;

// The password survives a restart in the last bytes of LASTCALL.QX.
inline constexpr size_t kLastCallFileSize = 252;
inline constexpr size_t kLockFieldSize = kMaxLockPasswordLength + 1;

// A longer password is cut; an empty one unlocks.
void SetKeyboardLockPassword(std::string_view password);
bool KeyboardLocked();

// Every loop that polls keys asks this first. True: not locked, act on the key. False: the lock took it.
bool FeedKeyboardLock(Key key);

// Reads a waiting key. True for Esc or the right mouse button, unless the keyboard is locked.
bool EscPressed();

// True when Alt-Q waits and the keyboard is not locked. The key stays, so that the main loop acts on it.
bool QuitKeyWaiting();

// Takes a stored password, which serves for one start only; and stores the password that is still set. The field is
// scrambled under the setting QX_LOCK_KEY.
void LoadLockPassword(std::string_view last_call_file);
void SaveLockPassword(std::string_view last_call_file);

}  // namespace qx
