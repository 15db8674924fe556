// The YooHoo handshake (FTS-0006): each side sends one hello packet, the caller first.
#pragma once

namespace qx {

class Connection;
class ConnectProgressWindow;

// Starts once the called system has sent ENQ, or the caller YOOHOO twice. Settles the remote's identity, the password
// and the protocol in g_call and g_session. True when both hellos were exchanged and the session is accepted.
bool YooHooHandshake(Connection& line, ConnectProgressWindow* window);

}  // namespace qx
