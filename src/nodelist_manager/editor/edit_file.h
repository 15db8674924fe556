#pragma once

#include <string_view>

namespace qx {

// Runs the editor on the file `name`, or without one on a new text, until the operator leaves it. Outside batch mode an
// Alt-Q that ends it is left waiting for the caller.
void EditFile(std::string_view name);

}  // namespace qx
