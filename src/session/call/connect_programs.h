// Hands a call to a command file, which gets the port's descriptor and the facts of the call as arguments. The mailer
// releases the log, the nodelist, the screen and the port until it ends, and then hangs up.
#pragma once

#include <cstdint>

namespace qx {

enum class ConnectProgram : uint8_t { kBbs, kFax, kVoice };

// Runs EXEBBS.CMD, EXEFAX.CMD or EXEVOICE.CMD.
void RunConnectProgram(ConnectProgram kind);

// Runs EXTMAIL.CMD for external-mail string number `entry`, counted from 1.
void RunExtMailCommand(int entry);

// Brings `CallerIdText` into the form that programs get: "_" for blanks, and "N/A" when it is empty or caller
// identification is off.
void FixUpCallerId();

}  // namespace qx
