/*
 * Sets the port and g_terminal to the configured defaults and steps through rates and parities.
 * The defaults for the line reach the port at once, while a later change of format takes
 * ApplyLineFormat.
 */
#include "terminal/state/line_settings.h"

#include <algorithm>

#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "terminal/state/terminal_state.h"

namespace qx {

int TerminalMaximumRate() {
  constexpr int kRateOfUnknownSpeedCode = kTerminalHighestRate;
  return std::min(RateOfSpeedCode(g_mailer.Modem.SpeedCode).value_or(kRateOfUnknownSpeedCode), kTerminalHighestRate);
}

void ApplyDefaultLineSettings() {
  g_terminal.Line = {.Rate = TerminalMaximumRate()};
  ComSetLine8N1(g_terminal.Line.Rate);
  // The stored number starts at 0, those of EmulationOfNumber at 1.
  g_terminal.Emulation = EmulationOfNumber(g_terminal_config.DefaultEmulation + 1);
  g_terminal.DefaultProtocol = ProtocolOfNumber(g_terminal_config.DefaultProtocol);
}

void ApplyLineFormat() { ComSetFormat(g_terminal.Line); }

int NextRate(int rate) {
  constexpr int kLowest = 300;
  constexpr int kSecondLowest = 1200;
  if (rate >= kTerminalHighestRate) return kLowest;
  // 300 goes to 1200, not 600; from there it is 2400, 4800 and so on to 38400.
  return rate <= kLowest ? kSecondLowest : 2 * rate;
}

LineParity NextParity(LineParity parity) {
  if (parity == LineParity::kNone) return LineParity::kOdd;
  return parity == LineParity::kOdd ? LineParity::kEven : LineParity::kNone;
}

}  // namespace qx
