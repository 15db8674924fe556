// The transfers' side of the running station: the serial port, the session window and the facts of the current call.
#pragma once

#include "transfer/support/context.h"

namespace qx {

// The serial port as a connection.
Connection& PortConnection();

// The session window, the activity monitor, the day's statistics and the facts of the call as a transfer sees them.
// The window must be open while a transfer runs.
TransferSession& SessionWindowTransfer();

// The next file listed for the unpacker starts a new received-files list.
void RestartReceivedList();

// The serial port, the session window and the current received-files list, with the Zmodem escape rule that the
// session or a script has set: what a transfer outside a mail session needs.
TransferContext PortTransferContext();

// That, with the session's handshake, protocol, secure mark and current inbound directory.
TransferContext CurrentTransferContext();

}  // namespace qx
