#include "foundation/process/program.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/process/exit.h"
#include "foundation/process/run_program.h"
#include "foundation/text/strings.h"
#include "platform/screen.h"

namespace qx {

void ReadStartupEnvironment(std::string_view exe_name) {
  constexpr size_t kShortestFlag = 5;
  g_environment.QxFlagPresent = GetEnvText("$QXFLAG").size() >= kShortestFlag;

  const std::string configured = GetEnvText("QX");
  g_environment.SetupDirectoryFromEnvironment = !configured.empty();
  g_environment.SetupFileDirectory = AppendBackslash(configured.empty() ? CurrentDirectoryPath() : configured);

  const std::string executable = ExecutablePath();
  g_environment.ProgramDirectory =
      executable.empty() ? AppendBackslash(CurrentDirectoryPath()) : DirectoryPart(ProgramPath(executable));
  const std::string expected = g_environment.ProgramDirectory + std::string(exe_name);
  if (LocateExecutable(expected)) return;
  ConsoleWriteLine("\nCannot find the necessary program files: " + expected);
  ConsoleWriteLine("Arg[0]=\"" + executable + '"');
  Halt(kExitStartupFailure);
}

bool SwitchPresent(std::string_view word) {
  return std::ranges::any_of(ProgramArguments(), [word](std::string_view argument) {
    const bool prefixed = argument.starts_with('/') || argument.starts_with('-');
    return EqualsIgnoreCase(argument, word) || (prefixed && EqualsIgnoreCase(argument.substr(1), word));
  });
}

std::string OsVersionText() { return "Running under " + HostVersion(); }

}  // namespace qx
