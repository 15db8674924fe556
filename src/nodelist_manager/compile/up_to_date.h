// Whether the nodelist database must be compiled again, and from which sources.
#pragma once

#include <optional>
#include <string>

#include "nodelist_manager/compile/compile_run.h"

namespace qx {

struct CompileSources {
  std::optional<std::string> RawNodelist;  // The path of the newest one.
  std::string Extension;                   // Its extension, or "pvt".
};

// What to compile; none when the database is current and the operator does not want a compile anyway, or after a
// failure, which is reported.
std::optional<CompileSources> CheckNodelistUpToDate(CompileRun& run);

}  // namespace qx
