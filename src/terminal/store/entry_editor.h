// The window in which an entry of the phone directory is filled in.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/store/phone_entry.h"

namespace qx {

// The entry as the operator saved it; none after Esc, or Alt-Q, which is left waiting.
std::optional<PhoneDirEntry> EditPhoneEntry(std::string_view title, PhoneDirEntry entry);

}  // namespace qx
