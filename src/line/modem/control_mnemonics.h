// The names of control characters in modem commands and scripts: "<NUL>" to "<US>", "<SP>", "<SEMICOLON>", "<COLON>".
#pragma once

#include <string>
#include <string_view>

namespace qx {

// `text` with every name, in any case, replaced by its character.
std::string ExpandControlMnemonics(std::string_view text);

// The name of `character` with its angle brackets; empty when it has none.
std::string_view ControlMnemonic(char character);

}  // namespace qx
