#pragma once

#include "nodelist_manager/compile/compile_run.h"

namespace qx {

// The compile command. Its progress goes to the console in batch mode, else into a window; its outcome is in
// g_manager, the log and the database files. The database must be closed.
void CompileNodelist(CompileMode mode);

}  // namespace qx
