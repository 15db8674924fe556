#pragma once

namespace qx {

// Lists the static queue and lets the operator change, redirect and delete its entries. After a change every task is
// asked to rescan.
void RunStaticQueueManager();

}  // namespace qx
