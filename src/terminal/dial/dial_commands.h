// The terminal's commands that dial without the phone directory. Both try again until the operator gives up.
#pragma once

namespace qx {

// Asks for a number.
void ManualDial();

// Asks for a system of the nodelist.
void DialByAddress();

}  // namespace qx
