#include "foundation/process/run_program.h"

#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/process/child_arguments.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace qx {
namespace {

constexpr int kPauseTenths = 600;

// A path with a "/" in it, so that no shell searches for it again.
std::optional<std::string> ProgramFile(const std::string& path) {
  FileInfo info;
  if (QueryPath(path, info) != KesErrorCode::kNone || !info.Attr.Has(KesFileAttr::kArchive)) return std::nullopt;
  const std::string host = HostPath(path);
  return Contains(host, '/') ? host : "./" + host;
}

std::vector<std::string> CandidateNames(const std::string& name) {
  constexpr std::string_view kExe = ".EXE";
  if (!Contains(FileNamePart(name), '.')) return {name + ".COM", name + ".EXE", name, name + ".CMD", name + ".BTM"};
  if (EndsWithIgnoreCase(name, kExe)) return {name, CutText(name, name.size() - kExe.size())};
  return {name};
}

RunResult Start(const std::optional<std::vector<std::string>>& arguments, int shared_handle) {
  RunResult result;
  result.Error = arguments ? RunChild(*arguments, shared_handle, result.ExitCode) : LastKesError;
  return result;
}

void Pause(std::string_view prompt) {
  ConsoleWrite("\n" + std::string(prompt));
  const Deadline deadline = SetDeadline(kPauseTenths);
  while (HasKeyboard() && !KeyAvailable() && !DeadlinePassed(deadline)) GiveTimeSlice();
  FlushKeys();
  ConsoleWriteLine();
}

}  // namespace

std::optional<std::string> LocateExecutable(std::string_view name) {
  const std::string given(name);
  if (auto exact = ProgramFile(given)) return exact;
  std::vector<std::string> directories = {""};
  if (DirectoryPart(given).empty()) {
    for (const std::string& directory : SplitWords(GetEnvText("PATH"), ":")) directories.push_back(directory + '/');
  }
  for (const std::string& candidate : CandidateNames(given)) {
    for (const std::string& directory : directories) {
      if (auto found = ProgramFile(directory + candidate)) return found;
    }
  }
  return std::nullopt;
}

RunResult RunExternalProgram(const CommandLine& command, const RunOptions& options) {
  if (options.BeforeHook) options.BeforeHook();
  if (options.ClearScreen) ClearScreen();

  RunResult result = Start(BuildChildArguments(command, false), options.SharedHandle);
  if (result.Error == KesErrorCode::kInvalidExecutable && !options.NoFallback) {
    result = Start(BuildChildArguments(command, true), options.SharedHandle);
  }
  if (result.Ran() && options.PausePrompt) Pause(*options.PausePrompt);

  if (options.AfterHook) options.AfterHook();
  Succeeded(result.Error);
  return result;
}

LentTerminal::LentTerminal() { LendTerminal(); }

LentTerminal::~LentTerminal() { ReclaimTerminal(); }

RunResult RunCommandShell() {
  const RunResult result = Start(std::vector{CommandProcessor()}, kNoHandle);
  Succeeded(result.Error);
  return result;
}

}  // namespace qx
