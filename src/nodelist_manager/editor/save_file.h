#pragma once

#include <string_view>

namespace qx {

// Makes `text` the contents of the file `name`, which keeps its spelling and permissions. The old contents become its
// backup, NAME.BAK, unless it is a backup itself. A failure leaves the file as it was, and the reason in LastKesError.
[[nodiscard]] bool SaveWithBackup(std::string_view name, std::string_view text);

}  // namespace qx
