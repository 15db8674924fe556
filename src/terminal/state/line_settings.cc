#include "terminal/state/line_settings.h"

#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "terminal/state/terminal_state.h"

namespace qx {

int TerminalMaximumRate() {
  switch (g_mailer.Modem.SpeedCode) {
    case 30:
      return 300;
    case 12:
    case 75:
      return 1200;
    case 24:
      return 2400;
    case 48:
      return 4800;
    case 96:
      return 9600;
    case 19:
      return 19200;
    default:
      return 38400;
  }
}

void ApplyDefaultLineSettings() {
  g_terminal.Line = {.Rate = TerminalMaximumRate()};
  ComSetLine8N1(g_terminal.Line.Rate);
  g_terminal.Emulation = EmulationOfNumber(g_terminal_config.DefaultEmulation + 1);
  g_terminal.DefaultProtocol = ProtocolOfNumber(g_terminal_config.DefaultProtocol);
}

void ApplyLineFormat() { ComSetFormat(g_terminal.Line); }

int NextRate(int rate) {
  constexpr int kLowest = 300;
  constexpr int kSecondLowest = 1200;
  constexpr int kHighest = 38400;
  if (rate >= kHighest) return kLowest;
  return rate <= kLowest ? kSecondLowest : 2 * rate;
}

LineParity NextParity(LineParity parity) {
  if (parity == LineParity::kNone) return LineParity::kOdd;
  return parity == LineParity::kOdd ? LineParity::kEven : LineParity::kNone;
}

}  // namespace qx
