/*
 * Interprets host output for the VT-52 emulation, where a command is a single character after ESC.
 * Vt52Input keeps just the open escape between calls, and RunCommand performs the character that
 * follows. Cursor addressing and the erase sequence fetch their further bytes from the host within
 * the same call, with a time limit on each.
 */
#include "terminal/emulation/vt52.h"

#include <optional>

#include "foundation/text/ascii.h"

namespace qx {
namespace {

constexpr int kAddressWaitTenths = 5;
constexpr int kEraseWaitTenths = 10;

// A blank addresses the first row or column.
constexpr int kAddressBias = ' ' - 1;

void AddressCursor(Emulator& emulator) {
  // The row comes before the column. With a bias of 31, the byte '%' (37) means row 6. If either
  // byte fails to arrive, the cursor stays where it is.
  const std::optional<uint8_t> row = emulator.Host().ReadByte(kAddressWaitTenths);
  const std::optional<uint8_t> column = emulator.Host().ReadByte(kAddressWaitTenths);
  if (row && column) emulator.MoveTo(*column - kAddressBias, *row - kAddressBias);
}

// ESC [ n J, the one ANSI sequence that hosts send even to a VT-52.
void EraseInDisplay(Emulator& emulator) {
  const std::optional<uint8_t> extent = emulator.Host().ReadByte(kEraseWaitTenths);
  // A timeout also ends up here, as an empty optional is unequal to 'J'. The bytes read so far are
  // dropped, not shown.
  if (emulator.Host().ReadByte(kEraseWaitTenths) != 'J') return;
  const Attribute attribute = emulator.State().Attr;
  if (extent == '1') {
    emulator.EraseRowsAbove(kNormalAttribute);
    emulator.EraseInRow(EraseExtent::kFromStart, attribute);
  } else if (extent == '2') {
    emulator.ClearPage(attribute);
    emulator.MoveTo(1, 1);
  } else {
    emulator.EraseInRow(EraseExtent::kToEnd, attribute);
    emulator.EraseRowsBelow(kNormalAttribute);
  }
}

void RunCommand(Emulator& emulator, char c) {
  const Attribute attribute = emulator.State().Attr;
  switch (c) {
    case 'A':
      return emulator.MoveBy(0, -1);
    case 'B':
      return emulator.MoveBy(0, 1);
    case 'C':
      return emulator.MoveBy(1, 0);
    case 'D':
      return emulator.MoveBy(-1, 0);
    case 'H':
      return emulator.MoveTo(1, 1);
    case 'I':
      return emulator.ReverseIndex(attribute);
    case 'J':
      // Erases the rows below, then falls through to clear the rest of the cursor's own row.
      emulator.EraseRowsBelow(attribute);
      [[fallthrough]];
    case 'K':
      return emulator.EraseInRow(EraseExtent::kToEnd, attribute);
    case 'Y':
      return AddressCursor(emulator);
    case 'Z':
      return emulator.Host().Reply("\033/Z");
    case '[':
      return EraseInDisplay(emulator);
    case '<':
      emulator.Settings().Emulation = TerminalEmulation::kVt100;
      emulator.ResetEmulation();
      return emulator.Host().Announce("Host requested VT-100");
    default:
      return;
  }
}

}  // namespace

void Vt52Input(Emulator& emulator, char c) {
  EscapeSequence& escape = emulator.State().Escape;
  if (escape.IsOpen()) {
    // Closed before the command runs, since the command's arguments do not pass through this
    // function.
    escape.Close();
    RunCommand(emulator, c);
  } else if (c == ascii::kEsc) {
    escape.Open();
  } else if (c != ascii::kNul) {
    emulator.TtyOutput(c);
  }
}

}  // namespace qx
