// File requests in an FTS-1 session by the BARK protocol (FTS-0008): one request at a time, each answered by a batch.
// The session window must be open.
#pragma once

#include "session/request/request_server.h"
#include "transfer/support/connection.h"

namespace qx {

// Answers the remote's ENQ: makes every request of the session's request list and receives the files, then sends ETB.
void SendBarkRequests(Connection& line);

// Asks the remote on the server's line for requests and serves them, until it has no more, a limit is reached or
// something fails.
void ServeBarkRequests(RequestServer& server);

}  // namespace qx
