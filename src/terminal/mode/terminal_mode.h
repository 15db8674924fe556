// Entering terminal mode, from the command line or from the console.
#pragma once

#include <cstdint>

namespace qx {

enum class TerminalStart : uint8_t {
  kTerminalOnly,
  // The mailer takes no calls meanwhile, so dialogs time out, and the inactivity time-out applies.
  kFromConsole,
};

// Makes the program a terminal on its open port, until the operator leaves it or fails the user check. The modem is
// then reset, and the screen is left to the caller.
void RunTerminalMode(TerminalStart start);

}  // namespace qx
