#pragma once

#include "foundation/process/run_program.h"

namespace qx {

// Runs a program with the screen, the port, the log and the nodelist to itself. A call that is up stays up. When the
// port cannot be had back, the mailer ends.
RunResult RunProgramDuringCall(const CommandLine& command);

}  // namespace qx
