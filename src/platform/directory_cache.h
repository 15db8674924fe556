// The names in the host's directories, kept so that a lookup without regard to case does not read the directory again.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/error_code.h"

namespace qx {

// The host's spellings of each name, under the name in upper case.
using DirectoryNames = std::map<std::string, std::vector<std::string>, std::less<>>;

// The current names in the directory at a host path; valid until the next call.
[[nodiscard]] KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names);

// A directory's listing as it was read: another version means that its names may have changed since.
struct DirectoryVersion {
  std::string HostDirectory;
  uint64_t Version = 0;
};

// The same, with the version of the names.
[[nodiscard]] KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names,
                                              uint64_t& version);

// Whether each of these directories still holds the names it held at that version, without reading any of them again.
bool DirectoriesUnchanged(std::span<const DirectoryVersion> directories);

}  // namespace qx
