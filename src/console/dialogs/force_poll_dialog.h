#pragma once

namespace qx {

// Asks for a system and a priority, and puts a poll into the static queue.
void ForcePollDialog();

}  // namespace qx
