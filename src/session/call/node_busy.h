// Keeps tasks that share a system directory from holding two sessions with one remote.
#pragma once

namespace qx {

// True when another task holds the session semaphore of one of the remote's addresses.
bool NodeBusyElsewhere();

// Waits up to 21 seconds for those semaphores to go, keeping the line alive. True when the node is still busy.
bool WaitForNodeSemaphores();

}  // namespace qx
