// The terminal's side of Interactive EMSI, by which a bulletin board logs the user in without asking.
#pragma once

#include <string_view>

namespace qx {

// Answers a valid sequence of twelve characters. It may run the login with the current profile, which fills in
// `g_call.Remote` and `g_session.RemoteMailerText`, or conversation mode, and returns when that is over.
void HandleEmsiSequence(std::string_view sequence);

}  // namespace qx
