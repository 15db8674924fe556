// Commands to a Hayes-style modem, and what is done to it through DTR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "line/modem/modem_state.h"

namespace qx {

// Whether "~" (wait a second), "`" (half a second), "v" (lower DTR) and "^" (raise it) are controls. "vv" and "^^"
// then send the character.
enum class Interpret : uint8_t { kNo, kYes };

// Sends one command, with names such as "<CR>" expanded; "|" is an ordinary character here. A busy modem is put back
// on-hook and a low DTR raised first. When the port takes nothing it is reopened and the command sent again; the
// second time the command is abandoned and `ModemPortTimeout` set.
void SendModemCommand(std::string_view command, Interpret interpret);

// Sends a command of the configuration: macros expanded, "|" as a carriage return, interpreted.
void SendConfiguredCommand(std::string_view command);

// `text` with every "|" turned into a carriage return.
std::string BarsToCarriageReturns(std::string_view text);

// Raises DTR, with a trace line, if it is low. True when it was.
bool RaiseLowDtr(std::string_view trace_prefix = {});

// Waits the configured modem command delay.
void WaitModemDelay();

// The port followed a connection to a rate other than the configured one.
bool PortOffConfiguredRate();

// Hangs up: by command unless the configuration says DTR only, then by DTR, then with `ModemShakeup`. Carrier may
// survive all of that; callers test it.
void DropLine();

// Forces a reset with two DTR pulses.
void ModemShakeup();

// Keeps callers away while the mailer cannot answer: the modem goes off-hook or DTR low, as configured.
void ModemBusyOut();
void ModemUnbusy();

// With the MODEMDEBUG option, writes `text` as a "[ModemDebug]" line: to the log during a call, else to the dialling
// window, else to the activity area and the log.
void ModemTrace(std::string_view text);

}  // namespace qx
