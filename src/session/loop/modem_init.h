#pragma once

#include <cstdint>

namespace qx {

// How long an initialisation holds.
inline constexpr int kModemInitIntervalTenths = 3000;

// A full initialisation purges the input first and, when it is overdue, shows no progress message.
enum class ModemInit : uint8_t { kPlain, kFull };

// Sends the initialisation strings, up to three times, until the modem acknowledges them, and sets when it is next due.
// Ends the program when the modem says nothing, refuses them every time or will not hang up. A waiting Alt-Q cuts it
// short, and so does a ring that is to be answered, which is pushed back.
void InitialiseModem(ModemInit kind);

}  // namespace qx
