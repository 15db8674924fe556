// The phone directory on the screen: its list, its commands, and dialling from it.
#pragma once

#include "terminal/store/phone_directory.h"

namespace qx {

// Until the operator leaves, or a call connects; the entry's settings are then the terminal's. An Alt-Q is left
// waiting.
void RunPhoneDirectory(PhoneQueueSet& queue);

}  // namespace qx
