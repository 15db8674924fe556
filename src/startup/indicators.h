// The indicators and words on the status row of the main screen.
#pragma once

namespace qx {

void ShowMailWaitingIndicator(bool on);
void ShowFaxWaitingIndicator(bool on);

// Reads the flag files (ZIDUREZI.RUV, QXNOEXIT.NOW, QXNOSCAN.NOW, NODIAL.QX) into the program's state.
void ReadFlagFiles();

// Shows "UnDial", "NoExit", "NoUser", "NoCall", "NoScan", "NoAnswer" and "NoPickup" where they hold.
void DrawFlagWords();

}  // namespace qx
