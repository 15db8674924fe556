#pragma once

namespace qx {

// Shows what arrives, sends what is typed and follows the carrier, until the operator leaves or, in a terminal that
// holds up the mailer, the inactivity time-out passes.
void TerminalMainLoop();

}  // namespace qx
