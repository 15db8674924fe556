// A program that the operator starts gets the station to itself: the port, the log, the nodelist and the screen.
#pragma once

namespace qx {

// Releases them, and deletes the task's semaphores.
void SuspendMailerForChild();

// Takes them back and asks for a modem initialisation. The port may stay closed: follow with ExitIfPortLost.
void ResumeMailerAfterChild();

// A mailer without its port would look alive and never answer, so this ends the program.
void ExitIfPortLost();

enum class Rescan : bool { kNo, kYes };

// Acts on the semaphores that came while the mailer was away, and rescans if `wanted` and not forbidden. Returns
// whether a rescan is pending. The modem then stays busy until that is over; otherwise it is freed now.
Rescan CatchUpAfterChild(Rescan wanted);

}  // namespace qx
