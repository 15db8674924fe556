#pragma once

namespace qx {

// Shows the current event's record and flags on two pages. Closes by itself when the event is over.
void ShowActiveEvent();

}  // namespace qx
