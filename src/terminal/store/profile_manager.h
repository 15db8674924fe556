// The IEMSI login profiles of TERMPROF.QX.
#pragma once

#include <cstdint>
#include <optional>

namespace qx {

// The "Profile management" window, starting at profile `current`. The number of the profile that the operator chose;
// it is not made the current one.
std::optional<uint16_t> RunProfileManager(uint16_t current);

// The terminal's command: the same, and the choice becomes the current profile.
void ManageProfiles();

}  // namespace qx
