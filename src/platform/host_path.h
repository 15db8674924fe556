// The programs' paths on the host. Drive C: is the host's root and the only drive, "/" and "\" both separate, and a
// name is looked up in its exact spelling first, then without regard to case.
#pragma once

#include <string>
#include <string_view>

#include "platform/error_code.h"

namespace qx {

struct ResolvedPath {
  std::string Host;                          // As the host spells it; names that do not exist are left as given.
  KesErrorCode Error = KesErrorCode::kNone;  // kFileNotFound when only the last name is missing.
  bool Ambiguous = false;                    // Some name matched several entries, none of them exactly.
};

ResolvedPath ResolvePath(std::string_view path);

// The same for a directory that the caller opens at once, so that the open shows whether it is there: one that was
// found before, on a way that still holds, is not looked at again. After a failed open, ResolvePath looks anew.
ResolvedPath ResolveDirectoryToOpen(std::string_view path);

// The host path as it is spelled on disk: "/" between names, no drive letter, and the real case of every name that
// exists; a name that does not exist keeps the case in which it would be created. It is what a child program is
// handed and what a person reads wherever a path is shown.
std::string HostPath(std::string_view path);

// The absolute host path without links, "." and "..". Names that do not exist are left as given.
std::string RealHostPath(std::string_view path);

// A host path in the programs' form: "/var/mail" becomes "C:\var\mail".
std::string ProgramPath(std::string_view host_path);

// Matches a name against a mask with "*" and "?", without regard to case. A mask that ends in ".*" also matches names
// without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace qx
