#pragma once

#include "nodelist_manager/compile/compile_run.h"

namespace qx {

// Runs the phases of a compile, unless the database is current. The old database stays as it is until the new one is
// complete; only the update of the internal database, which comes last, works on the installed files.
void RunCompile(CompileRun& run);

}  // namespace qx
