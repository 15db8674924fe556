/*
 * Touches a flag file, trying at least once and at most `attempts` times, a tenth of a second
 * apart.
 */
#include "foundation/files/flag_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/time/deadline.h"

namespace qx {

bool TouchWithRetries(std::string_view name, int attempts) {
  for (int attempt = 1; !KesTouchFile(name); ++attempt) {
    if (attempt >= attempts) return false;
    DelayTenths(1);
  }
  return true;
}

}  // namespace qx
