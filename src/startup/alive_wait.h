// The start-up check that no other copy of this task is running.
#pragma once

#include <cstdint>

namespace qx {

enum class AliveWait : uint8_t { kClear, kOtherCopyRuns, kUserBreak };

// At start-up: when the task's QXALIVE exists, watches it for a minute to learn whether another copy keeps it fresh.
// Space ends the wait as if the file were stale.
AliveWait WaitForAliveSemaphore();

}  // namespace qx
