#pragma once

namespace qx {

// Connects what the lower layers ask of the higher ones, and asserts that nothing was forgotten.
void WireHooks();

}  // namespace qx
