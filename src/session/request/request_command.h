// The command lines of request processors and services, with their "=" macros.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "foundation/process/command_line.h"
#include "session/request/request_line.h"

namespace qx {

// The values by their letter, in upper case.
using CommandMacros = std::map<char, std::string>;

inline constexpr char kPasswordMacro = 'P';

// Both describe the current call. The remote information file must have been written.
CommandMacros ProcessorMacros(std::string_view request_list, std::string_view result_list);
CommandMacros ServiceMacros(const FileRequest& request);

// Most values come from the remote, so each goes in as a literal, which no shell parses.
CommandLine ExpandCommand(std::string_view configured_text, const CommandMacros& macros);

}  // namespace qx
