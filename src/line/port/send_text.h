// Strings that the terminal and the scripts send to the remote, with or without carrier.
#pragma once

#include <string_view>

namespace qx {

// Sends every character as it is.
void ComSendString(std::string_view text);

// Sends `text` with "|" as a carriage return and these escapes: "~~" a tilde, "~|" a bar, "~B" a tab, "~!" a pause of
// one second, "~P" `password` by the same rules. Any other escape sends nothing.
void ComSendEscaped(std::string_view text, std::string_view password);

}  // namespace qx
