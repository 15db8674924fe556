// From a command line to the argument list of a child.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/process/command_line.h"

namespace qx {

inline constexpr std::string_view kHostShell = "/bin/sh";

// COMSPEC, else OS2_SHELL, else the host's shell; as a host path.
std::string CommandProcessor();

// The first argument is the host path of what to start. None, with LastKesError, when the program is not found.
// With `as_command_file` the program is run as a command file whatever its name.
std::optional<std::vector<std::string>> BuildChildArguments(const CommandLine& command, bool as_command_file);

}  // namespace qx
