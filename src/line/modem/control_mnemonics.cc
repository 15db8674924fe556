/*
 * Translates in both directions from one set of names: expansion tries the name of each code in
 * turn against the front of the text, so a name added to the lookup is also expanded if its code
 * is within the loop's range.
 */
#include "line/modem/control_mnemonics.h"

#include <array>

#include "foundation/text/strings.h"

namespace qx {
namespace {

// By character code, up to the blank.
constexpr std::array<std::string_view, 33> kControlNames = {
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>", "<BS>",  "<HT>",  "<LF>",
    "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",  "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>",
    "<SYN>", "<ETB>", "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>",  "<SP>"};

// Takes one character, written as itself or by name, off the front of `text`.
char TakeCharacter(std::string_view& text) {
  // The semicolon has the highest code with a name. The closing bracket is compared too, which
  // keeps "<SO>" and "<SOH>" apart. An unknown name passes through as plain characters. `text`
  // must not be empty.
  for (char code = 0; text.front() == '<' && code <= ';'; ++code) {
    const std::string_view name = ControlMnemonic(code);
    if (!name.empty() && StartsWithIgnoreCase(text, name)) {
      text.remove_prefix(name.size());
      return code;
    }
  }
  const char plain = text.front();
  text.remove_prefix(1);
  return plain;
}

}  // namespace

std::string ExpandControlMnemonics(std::string_view text) {
  std::string expanded;
  while (!text.empty()) expanded += TakeCharacter(text);
  return expanded;
}

std::string_view ControlMnemonic(char character) {
  if (character == ';') return "<SEMICOLON>";
  if (character == ':') return "<COLON>";
  // Unsigned, so that characters from 128 up cannot become a negative index.
  const auto code = static_cast<unsigned char>(character);
  return code < kControlNames.size() ? kControlNames[code] : "";
}

}  // namespace qx
