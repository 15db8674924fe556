// Child programs. The main thread waits for each.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "foundation/process/command_line.h"
#include "platform/host_path.h"
#include "platform/process.h"

namespace qx {

struct RunOptions {
  // Release what the child needs, and take it back. Both run also when the child cannot be started.
  std::function<void()> BeforeHook;
  std::function<void()> AfterHook;

  bool ClearScreen = false;

  // Shown after a successful run; then a key, or a minute, is awaited.
  std::optional<std::string> PausePrompt;

  // A file that the host cannot execute is not tried again as a command file.
  bool NoFallback = false;

  // The port's handle, for a child that takes over the line.
  int SharedHandle = kNoHandle;
};

struct RunResult {
  KesErrorCode Error = KesErrorCode::kNone;  // Why the child did not start, or did not end by itself.
  int ExitCode = 0;

  bool Ran() const { return Error == KesErrorCode::kNone; }
};

// Runs a command line as an operator would type it. Option letters in front, such as "*B", choose among kinds of
// sessions that this host does not have, and are dropped. A command file (.CMD, .BTM, .BAT) runs under /bin/sh; a
// built-in command, and a line whose configured text holds "<", ">" or "|", under the command processor. Pass paths
// as arguments through HostPath.
RunResult RunExternalProgram(const CommandLine& command, const RunOptions& options = {});

// Runs the command processor (COMSPEC, OS2_SHELL or /bin/sh) for the operator. No hooks run.
RunResult RunCommandShell();

// While it lives, the terminal is the child programs': it shows what the screen held when it was made, and keys
// typed from then on wait for the next child that reads them, echoed and whole. For the time that the release of
// what a child needs takes.
class LentTerminal {
 public:
  LentTerminal();
  LentTerminal(const LentTerminal&) = delete;
  LentTerminal& operator=(const LentTerminal&) = delete;
  ~LentTerminal();
};

// The host path of a program. A name without a directory is searched in the current one and along PATH; a name without
// an extension is tried with .COM, .EXE, .CMD and .BTM; and "NAME.EXE" also finds "name".
std::optional<std::string> LocateExecutable(std::string_view name);

}  // namespace qx
