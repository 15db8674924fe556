#pragma once

#include <string>
#include <string_view>

namespace qx::test {

// The host path of a program that was built, such as "qx2".
std::string BuiltProgram(std::string_view name);

// The host path of a file in the build tree, or in the source tree, such as "examples/station.ini".
std::string BuildPath(std::string_view relative);
std::string SourcePath(std::string_view relative);

}  // namespace qx::test
