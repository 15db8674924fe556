#pragma once

namespace qx {

// Conversation mode: a split screen with what the remote types above and what the user types below. Returns, with the
// screen as it was, on Esc or Alt-Q (which is left waiting), at the remote's request, or after a long silence.
void ChatMode();

}  // namespace qx
