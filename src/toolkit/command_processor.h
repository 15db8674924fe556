#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace qx {

// What a key means to a window. A window carries out the commands below `kFirstUser` itself and hands the others to
// its caller. A key table may use numbers that have no name here.
enum class Command : uint8_t {
  kNone = 0,
  kCharacter = 1,  // a character key without a binding
  kSelect = 3,
  kQuit = 4,
  kError = 5,
  kMouse = 6,
  kFirst = 8,
  kLast = 9,
  kLeft = 10,
  kRight = 11,
  kUp = 12,
  kDown = 13,
  kPageUp = 18,
  kPageDown = 19,
  kHelp = 31,

  // What only the text editor knows.
  kWordLeft,
  kWordRight,
  kTopOfPage,
  kTopOfText,
  kEndOfText,
  kToggleInsert,
  kNextTabStop,
  kInsertLine,
  kCentreLine,
  kDeleteLeft,
  kDeleteCharacter,
  kDeleteWord,
  kDeleteToLineEnd,
  kDeleteLine,
  kBlockBegin,
  kBlockEnd,
  kBlockWord,
  kBlockToggle,
  kBlockCopy,
  kBlockMove,
  kBlockDelete,
  kBlockIndent,
  kBlockUnindent,
  kBlockWrite,
  kSaveText,

  kFirstUser = 200,

  // Keys that every list of the programs hands to its caller.
  kF1 = 201,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kShiftF1,       // to Shift-F12
  kCtrlF1 = 225,  // to Ctrl-F12
  kLeftKey = 237,
  kRightKey,
  kMinus,
  kPlus,
  kBackspace,
  kHome,
  kEnd,
  kCtrlDown,
  kCtrlUp,
  kSpace,
  kDel,
  kIns,
  kTab,
  kShiftTab,
  kCtrlLeft,
  kCtrlRight,
  kOsShell,
  kAltQ,
};

// A key, or two keys in sequence, with its command.
struct KeyBinding {
  Key First;
  Command Bound;
  std::optional<Key> Second = std::nullopt;
};

// Key bindings. A character key is matched by its character, whichever key gave it; any other by its scan code.
class KeyTable {
 public:
  KeyTable() = default;
  KeyTable(std::initializer_list<KeyBinding> bindings);

  // Replaces a binding of the same keys.
  void Bind(const KeyBinding& binding);

  std::optional<Command> Find(Key first, std::optional<Key> second = std::nullopt) const;
  bool StartsSequence(Key key) const;

 private:
  std::vector<KeyBinding> bindings_;
};

bool IsSameKey(Key a, Key b);

// Arrows, paging, Home and End, Enter, Esc and the mouse buttons.
KeyTable DefaultListKeys();

// Turns keys into commands through a key table.
class CommandProcessor {
 public:
  using KeyReader = std::function<KeyEvent()>;

  explicit CommandProcessor(KeyTable keys) : keys_(std::move(keys)) {}

  KeyTable& Keys() { return keys_; }

  // The function that waits for a key. Without one every wait ends with `kError`.
  void SetKeyReader(KeyReader reader) { reader_ = std::move(reader); }

  // An injected command when there is one; otherwise waits for a key, or for both keys of a sequence.
  Command Next();
  // Makes `Next` return `command` before it reads a key; the first injected comes first.
  void Inject(Command command) { injected_.push_back(command); }

  Command LastCommand() const { return last_command_; }
  // The key that gave the last command; no key for an injected one.
  const KeyEvent& LastKey() const { return last_key_; }

 private:
  Command Read();

  KeyTable keys_;
  KeyReader reader_;
  std::deque<Command> injected_;
  Command last_command_ = Command::kNone;
  KeyEvent last_key_;
};

// The processor that all lists and menus share.
// Written by: foundation/dialogs, toolkit.
inline CommandProcessor g_pick_commands{DefaultListKeys()};

// Other keys for a processor until the end of the scope.
class ScopedKeys {
 public:
  // A table in place of the present one.
  ScopedKeys(CommandProcessor& processor, KeyTable keys);
  // The present table with some bindings changed.
  ScopedKeys(CommandProcessor& processor, std::initializer_list<KeyBinding> changes);
  ScopedKeys(const ScopedKeys&) = delete;
  ScopedKeys& operator=(const ScopedKeys&) = delete;
  ~ScopedKeys();

 private:
  CommandProcessor& processor_;
  KeyTable previous_;
};

}  // namespace qx
