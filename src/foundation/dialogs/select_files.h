#pragma once

#include <string_view>

#include "foundation/dialogs/file_selection.h"

namespace qx {

// The full-screen dialog in which the operator collects files: a directory list above, the selection below.
//
// The words of `start` name single files, list files ("@" and the name) and masks. The masks are shown one after the
// other, each until F10; without one the current directory is. With a `speed` in bits per second the dialog estimates
// the transfer time. True when the operator finished with at least one file; `selection` keeps its names either way.
bool SelectFiles(std::string_view start, std::string_view title, int speed, FileSelection& selection);

}  // namespace qx
