#pragma once

namespace qx {

// Serves a call that the modem has reported as a fax: receives it, announces it, prints it when so configured, and
// records the call as a session. Ends the program when a fax counts as mail and the event exits on that.
void ReceiveFax();

}  // namespace qx
