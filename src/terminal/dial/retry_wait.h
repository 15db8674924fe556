// The pause between two attempts to dial.
#pragma once

namespace qx {

// Counts the configured delay down in a window; Space cuts it short. False when the operator gives up.
bool DialRetryWait();

}  // namespace qx
