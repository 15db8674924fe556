#pragma once

namespace qx {

// Sends two strings to the modem: at first the answer strings, later those that were typed last.
void ModemTransmitDialog();

}  // namespace qx
