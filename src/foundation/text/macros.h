// Macros in configured texts: "$[NAME]" for a built-in name or an environment variable, and the fixed forms
// "$LOGFILE$", "$TASK$" and "$ROUTEQX$". Never expand text that came from a remote.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The values of the path macros, filled by each program from its configuration. An empty one has no value.
struct MacroPaths {
  std::string LogFile;
  std::string RouteFile;
  std::string SystemDirectory;
  std::string InboundDirectory;
  std::string SecureInboundDirectory;
  std::string SemaphoreDirectory;
};

// Written by: foundation/text, startup/config.
inline MacroPaths g_macro_paths;

// How the path macros are spelled. A child program needs them as the host has them, not in capitals with backslashes.
enum class PathForm : bool { kProgram, kHost };

// Values are expanded in turn, up to 255 replacements and 255 characters. A macro without a value stays as written.
[[nodiscard]] std::string ExpandMacros(std::string_view text, PathForm form = PathForm::kProgram);

}  // namespace qx
