// Carries one hello packet over the line, with its acknowledgement and retries.
#pragma once

#include <optional>

#include "session/handshake/yoohoo_hello.h"

namespace qx {

class Connection;
class ConnectProgressWindow;

// True when the hello was acknowledged. The calling side has been asked for it already; the answering side first asks
// to be asked.
bool YooHooSendHello(Connection& line, const YooHooHello& hello, ConnectProgressWindow* window);

// Asks for the remote's hello and acknowledges it; none when no good one came.
std::optional<YooHooHello> YooHooReceiveHello(Connection& line, ConnectProgressWindow* window);

}  // namespace qx
