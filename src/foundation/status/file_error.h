#pragma once

#include <string_view>

#include "foundation/files/kes_error.h"
#include "foundation/status/status_line.h"

namespace qx {

// Reports "? <file>: <reason>". Returns false, for `return done || ShowFileError(name)`.
inline bool ShowFileError(std::string_view name, KesErrorCode error = LastKesError,
                          StatusMode mode = StatusMode::kActivity) {
  ShowStatus(mode, "? " + FileErrorText(name, error));
  return false;
}

}  // namespace qx
