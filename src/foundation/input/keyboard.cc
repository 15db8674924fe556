/*
 * Merges two sources of keys: a stack of keys pushed by the program, and the events of the
 * platform keyboard. Peeking and GetKey look at the stack first, while TakeTypedKey and
 * FlushTypedKeys go past it to the events. g_input also holds the last click and the program's
 * lock key states.
 */
#include "foundation/input/keyboard.h"

#include <vector>

#include "foundation/time/deadline.h"
#include "platform/keyboard.h"

namespace qx {
namespace {

constexpr size_t kMaxPushedKeys = 100;

struct Input {
  std::vector<Key> Pushed;
  bool MouseOpen = false;
  MousePosition LastClick;
  Flags<LockKey> Locks;
};

Input g_input;

}  // namespace

void InitKeyboard(bool flush_first) {
  OpenKeyboard();
  if (flush_first) FlushKeys();
}

Key PeekKeyWord() {
  AttendToConsole();
  // The back is the top of the stack: after pushing A and then B, B is read first.
  if (!g_input.Pushed.empty()) return g_input.Pushed.back();
  return PeekKeyEvent().value_or(KeyEvent{}).Word;
}

// The second test makes a pushed Key::kNone count as waiting, which the peeked value alone cannot
// show.
bool KeyAvailable() { return PeekKeyWord() != Key::kNone || !g_input.Pushed.empty(); }

Key PollKey() { return MouseAsKey(PeekKeyWord()); }

Key GetKey() {
  while (!KeyAvailable()) {
    if (!HasKeyboard()) return Key::kEsc;
    GiveTimeSlice();
  }
  if (!g_input.Pushed.empty()) {
    const Key key = g_input.Pushed.back();
    g_input.Pushed.pop_back();
    return key;
  }
  return TakeTypedKey();
}

Key TakeTypedKey() {
  AttendToConsole();
  const KeyEvent event = TakeKeyEvent().value_or(KeyEvent{});
  // Recorded on taking only, so a peeked click does not move the position yet.
  if (IsMouseKey(event.Word)) g_input.LastClick = {event.Column, event.Row};
  return event.Word;
}

bool PushedKeyWaiting() { return !g_input.Pushed.empty(); }

bool PushKeyWord(Key key) {
  // A full stack refuses the new key and keeps the old ones.
  if (g_input.Pushed.size() == kMaxPushedKeys) return false;
  g_input.Pushed.push_back(key);
  return true;
}

void FlushKeys() {
  g_input.Pushed.clear();
  FlushTypedKeys();
}

void FlushTypedKeys() { DiscardKeyEvents(); }

Key MouseAsKey(Key key) { return key == Key::kMouseLeft ? Key::kEnter : key == Key::kMouseRight ? Key::kEsc : key; }

bool InitMouse() {
  g_input.MouseOpen = EnableMouseReports(true);
  return g_input.MouseOpen;
}

void CloseMouse() {
  EnableMouseReports(false);
  g_input.MouseOpen = false;
}

bool MouseInstalled() { return g_input.MouseOpen; }
MousePosition GetMousePosition() { return g_input.LastClick; }

Flags<LockKey> GetShiftLockState() { return g_input.Locks; }
void SetLockKeys(Flags<LockKey> locks) { g_input.Locks = locks; }
void ToggleLockKeys(Flags<LockKey> locks) { g_input.Locks.Toggle(locks); }

}  // namespace qx
