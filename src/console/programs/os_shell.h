// The operator's command processor.
#pragma once

#include "foundation/process/run_program.h"

namespace qx {

// From the menu: afterwards the semaphores are checked and the modem is initialised.
void RunConsoleOsShell();

// From inside a screen or dialog of the mailer, which then goes on.
void RunDialogOsShell();

// The shell itself, below a notice on how to return. The mailer must be suspended.
RunResult RunShellBelowNotice();

}  // namespace qx
