/*
 * Keeps one process-wide queue of key events, filled from the terminal through the decoder or by
 * InjectKeyEvent. PeekKeyEvent reads the terminal only when the queue is empty and the read
 * interval has passed, and TakeKeyEvent removes the event that it saw. Terminal bytes are read
 * only in raw mode, so OpenKeyboard has to come first; injected keys need no terminal.
 */
#include "platform/keyboard.h"

#include <deque>

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/tty.h"

namespace qx {
namespace {

// Faster than anyone types, and slow enough that a polling loop makes no system call on most passes.
constexpr int64_t kReadIntervalMs = 10;

// How long the rest of a sequence may take to follow its Esc.
constexpr int64_t kSequenceTimeoutMs = 50;

struct Keyboard {
  std::deque<KeyEvent> Waiting;
  KeyDecoder Decoder;
  int64_t LastReadMs = 0;
  int64_t LastByteMs = 0;
  // Once set it stays set, since ReadTerminal then returns before it reads again.
  bool Gone = false;
  bool Simulated = false;
};

Keyboard& TheKeyboard() {
  static Keyboard keyboard;
  return keyboard;
}

// Returns whether any byte came.
bool ReadTerminal(Keyboard& keyboard) {
  if (!tty::CurrentModes().Raw || keyboard.Gone) return false;
  keyboard.LastReadMs = HostClock().MonotonicMs();
  const std::optional<std::string> bytes = tty::Receive();
  keyboard.Gone = !bytes;
  if (bytes && !bytes->empty()) {
    keyboard.LastByteMs = keyboard.LastReadMs;
    keyboard.Decoder.Feed(*bytes, keyboard.Waiting);
    return true;
  }
  // The time counts from the last byte, not from the Esc. Keys that expiry adds do not change the
  // result, which tells only of bytes.
  if (keyboard.Decoder.Incomplete() && keyboard.LastReadMs - keyboard.LastByteMs >= kSequenceTimeoutMs) {
    keyboard.Decoder.Expire(keyboard.Waiting);
  }
  return false;
}

}  // namespace

void OpenKeyboard() {
  tty::Modes modes = tty::CurrentModes();
  modes.Raw = true;
  tty::SetModes(modes);
}

bool HasKeyboard() { return TheKeyboard().Simulated || (tty::Present() && !TheKeyboard().Gone); }

bool EnableMouseReports(bool on) {
  tty::Modes modes = tty::CurrentModes();
  modes.Mouse = on;
  tty::SetModes(modes);
  return HasKeyboard();
}

std::optional<KeyEvent> PeekKeyEvent() {
  Keyboard& keyboard = TheKeyboard();
  if (keyboard.Waiting.empty() && tty::Present() &&
      HostClock().MonotonicMs() - keyboard.LastReadMs >= kReadIntervalMs) {
    ReadTerminal(keyboard);
  }
  if (keyboard.Waiting.empty()) return std::nullopt;
  return keyboard.Waiting.front();
}

std::optional<KeyEvent> TakeKeyEvent() {
  const std::optional<KeyEvent> event = PeekKeyEvent();
  if (event) TheKeyboard().Waiting.pop_front();
  return event;
}

void DiscardKeyEvents() {
  Keyboard& keyboard = TheKeyboard();
  while (ReadTerminal(keyboard)) keyboard.Waiting.clear();
  // The last read returns false but may still have queued a key by expiry, and injected keys may
  // wait without any terminal.
  keyboard.Waiting.clear();
}

void InjectKeyEvent(const KeyEvent& event) { TheKeyboard().Waiting.push_back(event); }
void SimulateKeyboard(bool present) { TheKeyboard().Simulated = present; }

}  // namespace qx
