// The end of the program, and the run-time errors that lead to it.
#pragma once

#include <functional>
#include <string>

namespace qx {

// An exit code holds the errorlevel in its low byte. A second byte that is not 0 marks an end whose reason has been
// reported already; without it, a code that is not 0 is a run-time error.
inline constexpr int kErrorlevelMask = 0xFF;
inline constexpr int kReportedExit = 0x100;
inline constexpr int kExitStartupFailure = kReportedExit + 2;

// Runs the exit procedure, once, gives the terminal back and ends the process. No destructor runs.
[[noreturn]] void Halt(int exit_code);

// The exit procedure gets the pending exit code and returns the final one.
void SetExitProcedure(std::function<int(int exit_code)> procedure);

// What the exception handler keeps for the exit procedure.
struct ExceptionState {
  std::string ExceptionText;
  bool ExceptionFatal = false;
  bool CloseRequested = false;
};

// Written by: foundation/process.
inline ExceptionState g_exception;

// While the handler is installed, a crash and a close request (SIGTERM, SIGHUP) fill g_exception and go to Halt with
// the number of a run-time error. Both calls clear g_exception.
void InstallExceptionHandler();
void RemoveExceptionHandler();

// Acts on a close request. The waits and key polls call it, so the program never stops in the middle of a write.
void CheckCloseRequest();

}  // namespace qx
