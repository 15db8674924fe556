// The names in the host's directories, kept so that a lookup without regard to case does not read the directory again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/error_code.h"

namespace qx {

// The host's spellings of each name, under the name in upper case.
using DirectoryNames = std::map<std::string, std::vector<std::string>, std::less<>>;

// The current names in the directory at a host path; valid until the next call.
[[nodiscard]] KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names);

}  // namespace qx
