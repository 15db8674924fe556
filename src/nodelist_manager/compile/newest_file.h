#pragma once

#include <optional>
#include <string>

namespace qx {

// The path of the newest file that matches the mask. Archives (NODELIST.Z45: an extension that begins with a letter
// other than P) are passed over unless the mask's own extension begins so.
std::optional<std::string> FindNewestFile(const std::string& mask);

}  // namespace qx
