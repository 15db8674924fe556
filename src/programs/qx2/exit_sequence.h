// The two ways out of the mailer: the orderly exit, and the exit procedure that every end passes through.
#pragma once

#include <string_view>

#include "startup/exit.h"

namespace qx {

// No other copy runs as this task, so from now on an exit may touch the port and delete the task's files.
void AllowExitCleanup();

// From now on every end of the program, orderly or not, deletes the task's semaphores.
void ArmExitHandler();

// What ExitWithReason does.
[[noreturn]] void RunExitSequence(ExitReason reason, std::string_view directory);

// Reports a crash or a close request, and turns the pending exit code into the errorlevel.
int MailerExitProc(int exit_code);

}  // namespace qx
