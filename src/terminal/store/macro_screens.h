// The two windows that show a keyboard macro set.
#pragma once

#include <cstdint>
#include <optional>

namespace qx {

// The terminal's "Macro management": edits the sets, and makes the one chosen the active set.
void ManageMacroSets();

// The same window for a phone directory entry, starting at set `current`: it only returns the number chosen.
std::optional<uint16_t> SelectMacroSet(uint16_t current);

// Lists the active set and sends the macro that the operator picks.
void PickAndSendMacro();

}  // namespace qx
