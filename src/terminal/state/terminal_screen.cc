/*
 * Joins the emulator to the terminal's screen, port, bell and capture file, and builds the
 * character tables. Received bytes go to the emulator, which calls back through TerminalHost for
 * what it needs from outside. The emulator is created by OpenTerminalScreen or at the first use,
 * and lives until CloseTerminalScreen; a use after that makes a new one.
 */
#include "terminal/state/terminal_screen.h"

#include <optional>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/text/latin1.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "platform/code_page.h"
#include "terminal/emulation/received_bytes.h"
#include "terminal/login/iemsi_client.h"
#include "terminal/state/capture_file.h"
#include "terminal/state/terminal_sounds.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

constexpr size_t kFirstHighCharacter = 0x80;
constexpr size_t kFirstLatin1Character = 0xA0;

class TerminalHost final : public EmulationHost {
 public:
  std::span<Cell> EditRow(int row) override { return EditScreenRow(row); }
  void Reply(std::string_view text) override { ComSendString(text); }
  std::optional<uint8_t> ReadByte(int tenths) override { return ComGetCharTimeout(tenths); }
  void Bell() override { TerminalBell(); }
  void Capture(char c) override { CaptureChar(c); }
  void Announce(std::string_view text) override { ShowBriefMessage(text); }
  void ShowCursor(bool visible) override { visible ? SetTerminalCursorShape() : SetCursorShape(CursorShape::kHidden); }
  void EmsiSequenceReceived(std::string_view sequence) override { HandleEmsiSequence(sequence); }
};

// Declared before the emulator, which is given a reference to it, so that it is destroyed later.
TerminalHost g_host;
std::optional<Emulator> g_emulator;

// Control characters and the blank are never translated.
TranslationTable ConfiguredTable(TranslationTable table) {
  for (uint8_t byte = 0; byte <= ' '; ++byte) table[byte] = byte;
  return table;
}

// Bytes below `first` stay as they are. Inbound that spares 0x80 to 0x9F, which are control codes
// in Latin-1; outbound they are translated, as a code page may have letters there.
TranslationTable Latin1Table(Latin1Direction direction, size_t first) {
  TranslationTable table = IdentityTable();
  for (size_t byte = first; byte < table.size(); ++byte) {
    // Only the first character of a translation is used, since the table holds one byte for each
    // byte.
    table[byte] = TranslateLatin1(direction, std::string(1, static_cast<char>(byte))).front();
  }
  return table;
}

}  // namespace

void OpenTerminalScreen() { g_emulator.emplace(g_host, g_terminal, g_terminal_config, ScreenColumns(), ScreenRows()); }

void CloseTerminalScreen() { g_emulator.reset(); }

Emulator& TerminalEmulator() {
  if (!g_emulator) OpenTerminalScreen();
  return g_emulator.value();  // NOLINT(bugprone-unchecked-optional-access)
}

void ShowReceived(char c) { ShowReceivedByte(TerminalEmulator(), c); }

void ShowEmulated(char c) { EmulationInput(TerminalEmulator(), c); }

void BuildTranslationTables() {
  if (g_terminal.Translation == TranslationMode::kConfig) {
    g_terminal.InboundTable = ConfiguredTable(g_terminal_config.InboundTable);
    g_terminal.OutboundTable = ConfiguredTable(g_terminal_config.OutboundTable);
  } else if (g_terminal.Translation == TranslationMode::kLatin1 && SelectLatin1Tables(kActiveCodePage)) {
    g_terminal.InboundTable = Latin1Table(Latin1Direction::kFromLatin1, kFirstLatin1Character);
    g_terminal.OutboundTable = Latin1Table(Latin1Direction::kToLatin1, kFirstHighCharacter);
  } else {
    // Also reached when Latin1 is chosen but SelectLatin1Tables refuses the code page. The mode
    // itself is then set back, so that it agrees with the tables in force.
    g_terminal.Translation = TranslationMode::kNone;
    g_terminal.InboundTable = g_terminal.OutboundTable = IdentityTable();
  }
}

void PlaceTerminalCursor() {
  const EmulationState& state = TerminalEmulator().State();
  MoveCursor(state.CursorCol, state.CursorRow);
}

void ClearTerminalScreen() {
  TerminalEmulator().ClearPage(kNormalAttribute);
  TerminalEmulator().MoveTo(1, 1);
}

}  // namespace qx
