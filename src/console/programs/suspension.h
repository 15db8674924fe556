// A program that the operator starts gets the station to itself: the port, the log, the nodelist and the screen.
#pragma once

namespace qx {

// Releases them, and deletes the task's semaphores.
void SuspendMailerForChild();

// Takes them back and asks for a modem initialisation. The port may stay closed: follow with ExitIfPortLost.
void ResumeMailerAfterChild();

// A mailer without its port would look alive and never answer, so this ends the program.
void ExitIfPortLost();

}  // namespace qx
