#pragma once

// The terminal's strings to the modem. "|" is a carriage return, "~" waits a second and "`" half a second, "v" lowers
// DTR and "^" raises it; "vv" and "^^" send the character.

#include <cstdint>
#include <string_view>

namespace qx {

enum class WaitDrain : bool { kNo, kYes };

// What becomes of the keys that are typed while a string leaves the port. Alt-Q ends that wait and stays waiting.
enum class ModemStringUse : uint8_t {
  kStartUp,   // any other key is dropped
  kDialling,  // Esc and the right mouse button count like Alt-Q
};

// Sends `text`, whose macros are expanded already, and waits the modem delay. Gives up after a minute.
void SendModemString(std::string_view text, WaitDrain wait, ModemStringUse use);

// What a terminal session starts with: on a terminal-only start the mailer's three initialisation strings, then the
// terminal's own two. Alt-Q skips those that are left.
void SendStartUpStrings();

}  // namespace qx
