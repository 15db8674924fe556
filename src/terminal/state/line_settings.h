#pragma once

// The terminal's use of the port: g_terminal.Line is what the operator has chosen.

#include "platform/serial_types.h"

namespace qx {

// The terminal's fastest rate, and the highest that the operator steps through.
constexpr int kTerminalHighestRate = 38400;

// The rate of the mailer's speed code, at most kTerminalHighestRate, which also stands for an unknown code.
int TerminalMaximumRate();

// That rate with eight data bits, no parity and one stop bit; and the configured emulation and protocol.
void ApplyDefaultLineSettings();

// Gives the port the chosen data bits, stop bits and parity. The device's rate is left alone.
void ApplyLineFormat();

// What the operator steps through: 300, 1200 and its doublings up to 38400; none, odd and even.
int NextRate(int rate);
LineParity NextParity(LineParity parity);

}  // namespace qx
