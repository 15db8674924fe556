// While another program needs the station's files, the mailer lets go of the port, the log and the nodelist and waits.
#pragma once

#include <string_view>

namespace qx {

inline constexpr std::string_view kFreezeSemaphore = "QXFREEZE";

// Waits while QXFREEZE.<task>, QXFREEZE.ALL or a file matching `mask` exists, or until the operator presses Alt-Q,
// which stays in the keyboard buffer.
void WaitWhileFrozen(std::string_view reason, std::string_view mask);

// Waits while this task is frozen, and while another task packs the static queue.
void CheckFreezeSemaphores();

// Waits while the NetMail folder is being renumbered. `RenumberInProgress` only asks.
void WaitWhileRenumbering();

// Opens the port again after another program may have used it. The mailer cannot go on without, so a failure ends it.
void ReclaimPort();

}  // namespace qx
