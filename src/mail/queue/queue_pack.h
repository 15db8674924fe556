#pragma once

namespace qx {

// Whether QXQPACK.<task> exists, by which another program asks this task to pack.
bool PackRequestedBySemaphore();

// Rewrites the static queue without its finished and expired entries, or completes a pack that was interrupted. It
// does nothing while any task is in a session or packs. The program ends when the queue is left waiting for recovery.
void PackFileQueue();

}  // namespace qx
