#pragma once

// What a key typed on the terminal screen stands for.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "terminal/emulation/emulation_settings.h"

namespace qx {

struct KeyContext {
  TerminalEmulation Emulation = TerminalEmulation::kTty;
  bool CursorKeyMode = false;
  bool RawMode = false;
  // The host's terminal does not tell the keypad from the other keys, so with this on every digit, "-" and "+" counts
  // as the keypad's.
  bool NumLock = false;
  bool Vt100SwapBackspace = false;
  bool NoRawExtended = false;
};

struct KeyMeaning {
  enum class Use : uint8_t {
    kSequence,   // `Text`, which may be empty, is sent as it is
    kCharacter,  // `Text` is sent through the outbound table, echoed and noted for the history
    kErase,      // the same without translation
    kMacro,      // the macro with the index `Macro`
    kMenu,
  };

  Use What = Use::kSequence;
  std::string Text = {};
  size_t Macro = 0;

  bool operator==(const KeyMeaning&) const = default;
};

KeyMeaning MeaningOfKey(Key key, const KeyContext& context);

}  // namespace qx
