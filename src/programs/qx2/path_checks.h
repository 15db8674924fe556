#pragma once

namespace qx {

// Ends the program with errorlevel 2 unless the configured directories and EVENT.QX exist. A terminal needs only the
// system directory.
void CheckConfiguredPaths();

}  // namespace qx
