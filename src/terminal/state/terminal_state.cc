/*
 * Turns stored numbers into protocols and enum values into display names, and holds small helpers
 * for the cursor, the log, the data about the other end and outbound characters. The name tables
 * are indexed by enum value, so their order must follow the enums.
 */
#include "terminal/state/terminal_state.h"

#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "line/modem/modem_results.h"
#include "line/port/port.h"
#include "platform/screen.h"

namespace qx {

TerminalProtocol ProtocolOfNumber(int number) {
  // The last number is 4, the text form of Zmodem; 5 or -1 gives plain Zmodem.
  const bool known = number >= 0 && number <= static_cast<int>(TerminalProtocol::kZmodemText);
  return known ? static_cast<TerminalProtocol>(number) : TerminalProtocol::kZmodem;
}

std::string_view ProtocolName(TerminalProtocol protocol) {
  constexpr std::array kNames = {"Zmodem", "Xmodem", "Telink", "SEAlink", "Zmdm(Txt)"};
  return kNames[static_cast<size_t>(protocol)];
}

std::string_view EmulationName(TerminalEmulation emulation) {
  constexpr std::array kNames = {"TTY", "ANSI", "VT52", "VT100"};
  // Emulations count from 1, so TTY is 1 and VT100 is 4; a value of 0 would index outside the
  // table.
  return kNames[static_cast<size_t>(emulation) - 1];
}

std::string_view TranslationName(TranslationMode mode) {
  constexpr std::array kNames = {"None", "Config", "Latin1"};
  return kNames[static_cast<size_t>(mode)];
}

std::string_view ParityName(LineParity parity) {
  if (parity == LineParity::kOdd) return "Odd";
  return parity == LineParity::kEven ? "Even" : "None";
}

TranslationMode DefaultTranslationMode() {
  // Latin1 wins when both flags are set.
  if (TerminalHas(TerminalFlag::kTranslateLatin1)) return TranslationMode::kLatin1;
  return TerminalHas(TerminalFlag::kTranslateConfig) ? TranslationMode::kConfig : TranslationMode::kNone;
}

// A terminal has no half-height cursor; the block is the nearest.
void SetTerminalCursorShape() {
  const bool large = TerminalHas(TerminalFlag::kBlockCursor) || TerminalHas(TerminalFlag::kInsertCursor);
  SetCursorShape(large ? CursorShape::kBlock : CursorShape::kNormal);
}

void TerminalLog(std::string_view text) {
  if (!g_program.TerminalLogEnabled) return;
  LogWrite(text);
  CommitLog();
}

void ClearRemoteData() {
  g_call.Remote = {};
  g_call.RemoteAkas.clear();
  g_call.RemoteAddressText.clear();
  g_session.RemoteMailerText.clear();
  ClearModemResponse();
}

// The cast keeps a character above 0x7F from becoming a negative index where char is signed.
void SendTranslated(char character) { ComPutChar(g_terminal.OutboundTable[static_cast<uint8_t>(character)]); }

}  // namespace qx
