// Signals, as the programs see them: a request to close, and faults.
#pragma once

#include <cstdint>

namespace qx {

struct Fault {
  enum class Kind { kDivisionByZero, kIntegerOverflow, kStackOverflow, kAccessViolation, kAbort };
  enum class Access { kUnknown, kRead, kWrite, kExecute };

  Kind What = Kind::kAbort;
  Access How = Access::kUnknown;
  uintptr_t CodeOffset = 0;  // Of the faulting instruction, from the start of the executable.
};

// Runs on the main thread, on a stack of its own, and must not return.
using FaultHandler = void (*)(const Fault&);

// From now on SIGTERM and SIGHUP only raise the close request, and SIGINT, SIGQUIT and SIGPIPE are ignored. A fault
// of the calling thread goes to `handler`; one of another thread, or with a null handler, restores the terminal and
// ends the process in the host's way.
void CatchSignals(FaultHandler handler);

bool CloseRequestPending();

}  // namespace qx
