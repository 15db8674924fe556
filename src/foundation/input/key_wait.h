// The key wait of dialogs and menus: it keeps the clock ticking, times out, and can give way to the modem.
#pragma once

#include <functional>

#include "foundation/input/keyboard.h"
#include "foundation/process/hook.h"

namespace qx {

// Takes the next key. Returns the time-out key instead when the idle hook asks for it, the time-out runs out, or the
// port is watched and has data. Where no key can ever come and no time-out runs, the result is Esc.
Key WaitKey();

// While disabled, no time-out can be started. Enabled at start.
void EnableKeyTimeout(bool on);
bool KeyTimeoutEnabled();

// Starts a time-out that counts from the last key; 0 stops it and keeps the stored length.
void SetKeyTimeout(int tenths);
int KeyTimeoutLength();
void RestartKeyTimeout();
void StopKeyTimeout();

// Esc at start.
void SetTimeoutKey(Key key);
Key TimeoutKey();

void SetKeyWaitPortWatch(bool on);
bool KeyWaitPortWatch();

// Called about once a millisecond while no key waits; true ends the wait.
using KeyIdleHook = std::function<bool()>;
inline bool NoIdleWork() { return false; }

// Returns the hook that it replaces.
KeyIdleHook SetKeyIdleHook(KeyIdleHook hook);

// Puts the time-out, its key, the port watch and the idle hook back as they were at the start of a scope.
class SavedKeyWait {
 public:
  SavedKeyWait();
  SavedKeyWait(const SavedKeyWait&) = delete;
  SavedKeyWait& operator=(const SavedKeyWait&) = delete;
  ~SavedKeyWait();

 private:
  std::function<void()> restore_;
};

// Whether received data waits at the port. Asked only while the port is watched.
// Written by: programs/qx2, programs/qxnc2.
inline Hook<bool()> g_port_data_waiting_hook{"port data waiting"};

}  // namespace qx
