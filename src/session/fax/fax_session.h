#pragma once

#include "transfer/support/connection.h"

namespace qx {

// Serves a call that the modem on `line` has reported as a fax: receives it, announces it, prints it when so
// configured, and records the call as a session. Ends the program when a fax counts as mail and the event exits on
// that.
void ReceiveFax(Connection& line);

}  // namespace qx
