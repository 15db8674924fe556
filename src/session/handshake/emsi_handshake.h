// The EMSI handshake: each side sends one EMSI_DAT packet, the caller first.
#pragma once

#include "session/handshake/md5_challenge.h"

namespace qx {

class Connection;
class ConnectProgressWindow;

// Sends our packet. True when it was acknowledged. The answering side must have accepted the caller's before.
bool EmsiSendData(Connection& line, const Md5Challenges& challenges, ConnectProgressWindow* window);

// Receives the remote's packet and settles what it decides in g_call and g_session: addresses, identity, password,
// protocol and requests. True when the session is accepted. The answering side learns the caller's challenge here.
bool EmsiReceiveData(Connection& line, Md5Challenges& challenges, ConnectProgressWindow* window);

}  // namespace qx
