// What a console action asks of the main loop, which does not run meanwhile.
#pragma once

#include "session/loop/modem_init.h"

namespace qx {

// Every task rescans its outbound mail, this one included.
void RequestRescanOfAllTasks();

// This task rescans after its next check of the semaphores, unless QXNOSCAN.NOW exists.
void RequestRescanAtNextCheck();

// The modem is initialised at the next idle step, unless a call is coming in.
void RequestModemInit();
// It is initialised even then, and the idle text is shown afterwards.
void ForceModemInit(ModemInit kind = ModemInit::kPlain);

}  // namespace qx
