#pragma once

namespace qx {

// Logs the start of the current event, and shows it and the next one in the status box.
void ShowCurrentEvent();

}  // namespace qx
