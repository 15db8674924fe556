// The operator's walk through the directories to a file or a directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/flags.h"

namespace qx {

enum class PickerOption : uint32_t {
  // For a file to write: read-only files are not offered, and F4 picks the directory on show.
  kOutput = 0x1,
  kMaskChange = 0x2,  // with F3
  // Only directories, hidden ones too, are listed, and F10 picks one. The other options do not count then.
  kDirectories = 0x4,
};
QX_FLAGS(PickerOption);

// Lets the operator walk the directories, from the mask `start` or else the current directory, and returns the full
// name of the file picked, or of a directory with "\" at its end. An Alt-Q that ends it is left waiting for the caller.
std::optional<std::string> PickFileFromDirectory(Flags<PickerOption> options, std::string_view title,
                                                 std::string_view start);

}  // namespace qx
