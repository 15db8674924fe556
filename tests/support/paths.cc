/*
 * Prefixes relative paths with the build or source root, macros from the build, without checking
 * that they exist.
 */
#include "support/paths.h"

namespace qx::test {

std::string BuiltProgram(std::string_view name) { return BuildPath("bin/").append(name); }
std::string BuildPath(std::string_view relative) { return std::string(QX_BINARY_DIR "/").append(relative); }
std::string SourcePath(std::string_view relative) { return std::string(QX_SOURCE_DIR "/").append(relative); }

}  // namespace qx::test
