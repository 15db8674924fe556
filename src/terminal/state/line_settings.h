#pragma once

// The terminal's use of the port: g_terminal.Line is what the operator has chosen.

#include "platform/serial_types.h"

namespace qx {

// The rate of the mailer's speed code, which for the terminal is at most 38400.
int TerminalMaximumRate();

// That rate with eight data bits, no parity and one stop bit; and the configured emulation and protocol.
void ApplyDefaultLineSettings();

// Gives the port the chosen data bits, stop bits and parity. The device's rate is left alone.
void ApplyLineFormat();

// What the operator steps through: 300, 1200 and its doublings up to 38400; none, odd and even.
int NextRate(int rate);
LineParity NextParity(LineParity parity);

}  // namespace qx
