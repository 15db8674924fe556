// What every child program that takes over the screen needs of the mailer or the terminal. The port is the caller's
// business, because each kind of child wants it differently.
#pragma once

namespace qx {

// Deletes the alive semaphore, closes the nodelist and the log, saves the screen and leaves its mode as at start-up.
void ReleaseStation();

// Undoes that. The cursor is left hidden.
void ReclaimStation();

}  // namespace qx
