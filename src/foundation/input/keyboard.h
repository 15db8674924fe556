// Keys and mouse buttons as one stream, with a stack on which the program can put keys back.
#pragma once

#include "platform/flags.h"
#include "platform/keys.h"

namespace qx {

// Takes over the keyboard and, with `flush_first`, drops what was typed ahead.
void InitKeyboard(bool flush_first = true);

// Like every wait, this brings the screen up to date and acts on a close request.
bool KeyAvailable();

// The key that GetKey would return, left where it is; Key::kNone when none waits.
Key PeekKeyWord();

// The same with the left mouse button as Enter and the right one as Esc.
Key PollKey();

// Waits for the next key and takes it. Where no key can ever come, it is Esc.
Key GetKey();

// The last key pushed is read first. False when 100 wait already.
bool PushKeyWord(Key key);
bool PushedKeyWaiting();

void FlushKeys();

// What a call reads: a key that the operator typed, Key::kNone when none waits. The keys that the program put back
// wait for the loop that reads them after the call, and so does FlushTypedKeys.
Key TakeTypedKey();
void FlushTypedKeys();

// Enter for the left mouse button, Esc for the right one, any other key as it is.
Key MouseAsKey(Key key);

// The terminal draws the pointer itself, so screen writes need not hide it.
bool InitMouse();
void CloseMouse();
bool MouseInstalled();

struct MousePosition {
  int Column = 0;
  int Row = 0;
};

// Where the last mouse key that was taken was pressed.
MousePosition GetMousePosition();

// A terminal does not report the lock keys: these are the program's own notion of them, all off at start.
enum class LockKey : uint8_t { kCapsLock = 1, kNumLock = 2, kScrollLock = 4, kInsert = 8 };
QX_FLAGS(LockKey);

Flags<LockKey> GetShiftLockState();
void SetLockKeys(Flags<LockKey> locks);
void ToggleLockKeys(Flags<LockKey> locks);

}  // namespace qx
