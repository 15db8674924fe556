// Watches what the modem and the remote send for the configured external-mail strings.
#pragma once

#include <cstdint>
#include <string_view>

#include "session/call/connect_progress_window.h"

namespace qx {

enum class CallSide : uint8_t { kInbound, kOutbound };

// Starts every string again from its first character.
void ResetExtMailMatch();

// Feeds one received character. True when it completed a string valid on this side: `window` (which may be null) was
// then closed, EXTMAIL.CMD has run and the call is over.
bool MatchExtMailChar(char character, CallSide side, ConnectProgressWindow* window);

// Feeds the characters of a response line, up to the first match.
bool MatchExtMailString(std::string_view text, CallSide side);

}  // namespace qx
