// This process, its environment and its children.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_code.h"

namespace qx {

// Called first by main.
void SetProgramArguments(int argc, char** argv);

// The command-line parameters, without the program's name.
const std::vector<std::string>& ProgramArguments();

// Blanks a parameter from `offset` on in the copy that other processes can see.
void HideProgramArgument(size_t index, size_t offset);

// The host path of the running executable.
std::string ExecutablePath();

// The value of a variable, looked up in its exact spelling first, then without regard to case; empty when unset.
std::string GetEnvText(std::string_view name);

int ProcessId();

// The host system's name and release, such as "Linux 6.1.0".
std::string HostVersion();

inline constexpr int kNoHandle = -1;
// The number under which a child has the shared handle. The shell can redirect only to those below ten.
inline constexpr int kSharedHandleInChild = 3;

// Runs the program at the host path arguments[0] on the program's terminal and waits for it. `shared_handle` stays
// open in the child, as `kSharedHandleInChild`, and blocks while the child runs. A failed start and death by a signal
// are failures.
[[nodiscard]] KesErrorCode RunChild(std::span<const std::string> arguments, int shared_handle, int& exit_code);

// Gives the terminal back and ends the process at once: no destructor runs.
[[noreturn]] void EndProcess(int status);

// Plain lines for the command-line tools and for failures before there is a screen.
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

}  // namespace qx
