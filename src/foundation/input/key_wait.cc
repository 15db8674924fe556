/*
 * Waits for a key while running an idle hook and watching a time-out and, if asked, the port. All
 * settings live in g_wait, which WaitKey reads afresh in each round, so a hook can change them
 * during the wait. The time-out setters only store a flag and a length; the clock starts when
 * WaitKey is entered.
 */
#include "foundation/input/key_wait.h"

#include <utility>

#include "foundation/time/deadline.h"
#include "platform/keyboard.h"

namespace qx {
namespace {

struct KeyWait {
  bool TimeoutEnabled = true;
  bool TimeoutRunning = false;
  int TimeoutTenths = 0;
  Key TimeoutKeyValue = Key::kEsc;
  bool PortWatchOn = false;
  KeyIdleHook IdleHook = NoIdleWork;
};

KeyWait g_wait;

}  // namespace

// The closure holds a full copy of the state, so nested scopes unwind in reverse order.
SavedKeyWait::SavedKeyWait() : restore_([saved = g_wait] { g_wait = saved; }) {}

SavedKeyWait::~SavedKeyWait() { restore_(); }

Key WaitKey() {
  const int64_t start_ms = NowMs();
  while (!KeyAvailable()) {
    // A copy, because the hook may install another.
    const KeyIdleHook idle_hook = g_wait.IdleHook;
    if (idle_hook && idle_hook()) return g_wait.TimeoutKeyValue;
    if (g_wait.TimeoutRunning && NowMs() - start_ms >= int64_t{g_wait.TimeoutTenths} * kMsPerTenth) {
      return g_wait.TimeoutKeyValue;
    }
    if (g_wait.PortWatchOn && g_port_data_waiting_hook()) {
      // Later waits then no longer time out until the time-out is started again.
      StopKeyTimeout();
      return g_wait.TimeoutKeyValue;
    }
    // With a time-out running the loop goes on without a keyboard, until the time-out key is due.
    if (!g_wait.TimeoutRunning && !HasKeyboard()) break;
    GiveTimeSlice();
  }
  return GetKey();
}

void EnableKeyTimeout(bool on) {
  g_wait.TimeoutEnabled = on;
  if (!on) StopKeyTimeout();
}

bool KeyTimeoutEnabled() { return g_wait.TimeoutEnabled; }

void SetKeyTimeout(int tenths) {
  // A refused or zero length leaves TimeoutTenths alone, so RestartKeyTimeout can reuse the
  // earlier one.
  g_wait.TimeoutRunning = tenths > 0 && g_wait.TimeoutEnabled;
  if (g_wait.TimeoutRunning) g_wait.TimeoutTenths = tenths;
}

int KeyTimeoutLength() { return g_wait.TimeoutTenths; }
void RestartKeyTimeout() { SetKeyTimeout(g_wait.TimeoutTenths); }
void StopKeyTimeout() { g_wait.TimeoutRunning = false; }

void SetTimeoutKey(Key key) { g_wait.TimeoutKeyValue = key; }
Key TimeoutKey() { return g_wait.TimeoutKeyValue; }

void SetKeyWaitPortWatch(bool on) { g_wait.PortWatchOn = on; }
bool KeyWaitPortWatch() { return g_wait.PortWatchOn; }

KeyIdleHook SetKeyIdleHook(KeyIdleHook hook) { return std::exchange(g_wait.IdleHook, std::move(hook)); }

}  // namespace qx
