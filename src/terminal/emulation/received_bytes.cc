/*
 * Passes each received byte to a hexadecimal dump or to the emulation set at that moment, so a
 * changed setting takes effect with the next byte.
 */
#include "terminal/emulation/received_bytes.h"

#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "terminal/emulation/ansi.h"
#include "terminal/emulation/vt100.h"
#include "terminal/emulation/vt52.h"

namespace qx {

void ShowReceivedByte(Emulator& emulator, char c) {
  if (!emulator.Settings().HexDump) return EmulationInput(emulator, c);
  if (c >= ' ' && c <= '~') return emulator.TtyOutput(c);
  // ESC appears as <1b>. Bytes from 0x80 up also get here, whether char is signed or not.
  emulator.TtyOutput("<" + LowerCaseStr(ByteToHex(c)) + ">");
  // After <0a> the line is really broken, so the dump keeps the lines of the text.
  if (c == ascii::kLf) emulator.TtyOutput("\r\n");
}

void EmulationInput(Emulator& emulator, char c) {
  switch (emulator.Settings().Emulation) {
    case TerminalEmulation::kTty:
      return emulator.TtyOutput(c);
    case TerminalEmulation::kAnsi:
      return AnsiInput(emulator, c);
    case TerminalEmulation::kVt52:
      return Vt52Input(emulator, c);
    case TerminalEmulation::kVt100:
      return Vt100Input(emulator, c);
  }
}

}  // namespace qx
