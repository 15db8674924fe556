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

// Which directory a listing is of, whatever path leads to it.
struct DirectoryIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
};

// The same, with the identity of the directory.
[[nodiscard]] KesErrorCode ReadDirectoryNames(const std::string& host_directory, const DirectoryNames*& names,
                                              DirectoryIdentity& identity);

// How a directory's listing spelled one name.
struct ListedName {
  DirectoryIdentity Directory;
  std::string Key;                     // in upper case
  std::vector<std::string> Spellings;  // as in DirectoryNames
};

// Whether each directory still spells these names so, as far as the kernel has told; no directory is read again.
// Another host's change to a directory on a network file system shows only when that directory is read again.
bool NamesUnchanged(std::span<const ListedName> names);

}  // namespace qx
