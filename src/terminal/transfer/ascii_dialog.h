#pragma once

#include <optional>

#include "terminal/transfer/ascii_upload.h"

namespace qx {

// Lets the operator change the settings of the ASCII upload, which are kept for the run; none unless it is to start.
std::optional<AsciiSettings> AsciiUploadDialog();

}  // namespace qx
