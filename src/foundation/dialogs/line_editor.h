// Editing one line of text in place on the screen: the input field of every dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/char_set.h"
#include "platform/flags.h"
#include "platform/keys.h"
#include "toolkit/window_style.h"

namespace qx {

enum class EditFlag : uint32_t {
  kUpcase = 0x00000001,
  // Needed with `kTabKeys`, `kPageKeys` and `kArrowKeys`.
  kFormField = 0x00000002,
  // The first allowed character replaces the text and ends the input; Enter only accepts a text that is there.
  kSingleKey = 0x00000004,
  // Esc, the right mouse button and Alt-Q end the input with the initial text. Alt-Q is left waiting for the caller.
  kEscCancels = 0x00000008,
  // A character that is already in the text is refused.
  kNoRepeat = 0x00000010,
  kTabKeys = 0x02000000,    // Tab and Shift-Tab end the input
  kPageKeys = 0x04000000,   // PgUp and PgDn do
  kArrowKeys = 0x08000000,  // Up and Down do
  kHidden = 0x10000000,     // for passwords
  // The first typed character does not replace the initial text.
  kKeepText = 0x20000000,
};
QX_FLAGS(EditFlag);

// An input field at a place on the screen.
struct EditField {
  int Column = 1;
  int Row = 1;
  // Its width, and the longest text that can be typed.
  int MaxLen = 0;
  Flags<EditFlag> Options = {};
  CharSet Allowed = kControlChars | kPrintableChars;
  // Function and control keys that also end the input.
  std::vector<Key> EndKeys = {};
  Attribute EditAttr = g_window_style.Colours.Field;
  Attribute DoneAttr = g_window_style.Colours.Text;
};

struct EditResult {
  std::string Text;
  // The key that ended the input. Enter, Esc and Tab come as `Key::kEnter`, `Key::kEsc` and `Key::kTab`, whichever
  // key gave them.
  Key ExitKey{};

  bool Entered() const { return ExitKey == Key::kEnter; }
  bool Cancelled() const { return ExitKey == Key::kEsc; }
};

// Lets the operator edit `text` in place. The field stays on the screen in `DoneAttr`; the cursor is put back.
EditResult EditLine(const EditField& field, std::string_view text);

}  // namespace qx
