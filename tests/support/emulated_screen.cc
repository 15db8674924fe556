/*
 * Feeds bytes to an emulator and renders the resulting cells and cursor as text. Receive and the
 * emulator's own timed reads draw on the same unread_ view, so a byte that the emulator reads for
 * itself is not shown a second time.
 */
#include "support/emulated_screen.h"

#include <utility>

#include "terminal/emulation/received_bytes.h"

namespace qx::test {

EmulatedScreen::EmulatedScreen(TerminalEmulation emulation, int columns, int rows, TerminalConfig config)
    : Settings{.Emulation = emulation},
      Config(std::move(config)),
      Terminal(*this, Settings, Config, columns, rows),
      cells_(rows, std::vector<Cell>(columns)) {}

void EmulatedScreen::Receive(std::string_view bytes) {
  unread_ = bytes;
  while (const std::optional<uint8_t> byte = ReadByte(0)) ShowReceivedByte(Terminal, static_cast<char>(*byte));
}

std::optional<uint8_t> EmulatedScreen::ReadByte(int /*tenths*/) {
  if (unread_.empty()) return std::nullopt;
  const char c = unread_.front();
  unread_.remove_prefix(1);
  return c;
}

std::string EmulatedScreen::Picture() const {
  std::string picture;
  for (const std::vector<Cell>& row : cells_) {
    for (const Cell& cell : row) picture += cell.Char;
    // In a blank row nothing is found, and npos + 1 is 0, so the whole row is erased.
    picture.erase(picture.find_last_not_of(' ') + 1);
    picture += '|';
  }
  // The last '|' becomes the blank before the cursor.
  picture.back() = ' ';
  return picture + std::to_string(state_.CursorCol) + "," + std::to_string(state_.CursorRow);
}

}  // namespace qx::test
