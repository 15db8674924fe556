// From the connect to an established mail session, or to the end of the call.
#pragma once

#include <cstdint>

namespace qx {

class Connection;
class ConnectProgressWindow;

// Runs the handshake of a data connect on the line. An answered call (no window) is greeted, and a human caller is
// refused or handed to the BBS. On a call that we placed, g_call must name the called system and every handshake is
// offered at once. The result is in g_session: the session phases follow when SessionEstablished is set.
void SessionDriver(Connection& line, int32_t connect_rate, ConnectProgressWindow* window);

}  // namespace qx
