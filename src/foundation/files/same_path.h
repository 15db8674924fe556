// One file has many spellings: with or without the drive, with either separator, in any case, relative, with "." and
// "..", through a link. Paths from different sources must never be compared as texts.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The spelling that all of them share: "C:\VAR\MAIL\A.ZIP". The path need not exist. A closing separator stays.
std::string CanonicalPath(std::string_view path);

// Whether both lead to one file, or, when both end in a separator, to one directory. The disk is asked only when the
// last names agree, so this is cheap enough for a walk over a long list.
bool IsSamePath(std::string_view a, std::string_view b);

}  // namespace qx
