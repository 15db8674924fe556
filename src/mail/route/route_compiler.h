// Turning the routing rules of ROUTE.QX into the compiled file that routing reads.
#pragma once

namespace qx {

enum class CompileResult {
  kCompiled,
  kCannotStart,  // the source cannot be read, or the output cannot be opened
  kFailed,       // a syntax error, or the output cannot be written
};

// Compiles ROUTE.QX into ROUTE.QX@, which gets the time of its source. The outcome is shown; once the output has been
// opened, a failure leaves none behind.
CompileResult CompileRouteFile();

}  // namespace qx
