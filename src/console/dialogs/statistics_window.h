#pragma once

namespace qx {

// Shows the counters of today and of the previous day until Esc.
void ShowCallStatistics();

}  // namespace qx
