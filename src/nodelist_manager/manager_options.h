#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qx {

// Reads the value of QXOPT and the command line into g_manager and the screen settings. Verbs come only from the
// command line; any word may stand behind "/" or "-", in any case.
void ParseNodeMgrOptions(std::string_view option_variable, std::span<const std::string> parameters);

}  // namespace qx
