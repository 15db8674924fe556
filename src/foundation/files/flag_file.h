#pragma once

#include <string_view>

namespace qx {

// KesTouchFile, tried up to `attempts` times a tenth of a second apart, for a flag file that others may hold briefly.
bool TouchWithRetries(std::string_view name, int attempts);

}  // namespace qx
