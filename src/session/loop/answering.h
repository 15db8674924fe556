// From the first ring to the answer strings.
#pragma once

#include "line/modem/modem_results.h"

namespace qx {

// Counts a ring of either kind and arranges for the answer. Keeps the dialler and the initialisation out of its way.
void TakeRing(ModemResultCode code);

// Adds the line in `ModemResponseLine` to the caller identification, while that is being collected.
void TakeCallerIdLine();

// Sends the answer strings when their time has come, unless a rescan or a renumbering has to end first.
void AnswerIfDue();

}  // namespace qx
