#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal/emulation/emulator.h"

namespace qx::test {

// An emulator on a screen of its own, which records all that the emulator does to the world.
class EmulatedScreen final : public EmulationHost {
 public:
  explicit EmulatedScreen(TerminalEmulation emulation, int columns = 10, int rows = 4, TerminalConfig config = {});

  // Hands the bytes over one at a time. A timed read gets the next of them, and times out behind the last.
  void Receive(std::string_view bytes);

  // The rows without their trailing blanks, joined by "|"; then the cursor, as in "ab||| 3,1".
  std::string Picture() const;
  Cell At(int column, int row) const { return cells_.at(row - 1).at(column - 1); }

  std::span<Cell> EditRow(int row) override { return cells_.at(row - 1); }
  void Reply(std::string_view text) override { Replies += text; }
  std::optional<uint8_t> ReadByte(int tenths) override;
  void Bell() override { Events += "bell;"; }
  void Capture(char c) override { Captured += c; }
  void Announce(std::string_view text) override { Events += std::string(text) + ";"; }
  void ShowCursor(bool visible) override { Events += visible ? "show;" : "hide;"; }
  void EmsiSequenceReceived(std::string_view sequence) override { Announce(sequence); }

  std::string Replies;
  std::string Captured;
  std::string Events;
  EmulationSettings Settings;
  TerminalConfig Config;
  Emulator Terminal;

 private:
  std::vector<std::vector<Cell>> cells_;
  std::string_view unread_;
  const EmulationState& state_ = Terminal.State();
};

}  // namespace qx::test
