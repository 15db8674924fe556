// CALLER.<task> in the system directory, which describes the call to the programs that are started on a connect.
#pragma once

namespace qx {

// A failure is reported, and hangs up.
bool WriteCallerFile();

}  // namespace qx
