#pragma once

// The timer of the time on-line, and hanging up.

namespace qx {

void StartConnectionTimer();

// For a connection whose clock a dial script has started already.
void MarkTimerRunning();

bool IsTimerRunning();

// Stops the timer, if it runs, and writes the elapsed time to the screen and the log.
void StopConnectionTimer();

// Drops the line; false, after telling the operator, when carrier stays.
bool HangUpLine();

}  // namespace qx
