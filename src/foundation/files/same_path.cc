/*
 * Brings paths to one upper-case spelling through the real host path, and compares last names
 * first to avoid that lookup.
 */
#include "foundation/files/same_path.h"

#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {

std::string CanonicalPath(std::string_view path) {
  const std::string canonical = UpperCaseStr(ProgramPath(RealHostPath(path)));
  // The closing separator is put back for a path without a name part.
  return FileNamePart(path).empty() ? AppendBackslash(canonical) : canonical;
}

bool IsSamePath(std::string_view a, std::string_view b) {
  if (EqualsIgnoreCase(a, b)) return true;
  return EqualsIgnoreCase(FileNamePart(a), FileNamePart(b)) && CanonicalPath(a) == CanonicalPath(b);
}

}  // namespace qx
