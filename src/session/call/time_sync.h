#pragma once

namespace qx {

// After a session with a time source, moves our clock to the remote's, by half an hour at most. Says what it did or
// why it could not.
void SynchronizeClock();

}  // namespace qx
