// All that the emulations know of the world around them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/screen.h"

namespace qx {

// The cells of a screen whose size does not change.
class CellGrid {
 public:
  virtual ~CellGrid() = default;

  // The cells of a row, counted from 1.
  virtual std::span<Cell> EditRow(int row) = 0;
};

class EmulationHost : public CellGrid {
 public:
  // Sends an answer to the remote, unchanged.
  virtual void Reply(std::string_view text) = 0;

  // Takes the next byte from the line, waiting up to `tenths` of a second for it.
  virtual std::optional<uint8_t> ReadByte(int tenths) = 0;

  virtual void Bell() = 0;

  // Gets every character that belongs in a capture file, whether or not one is open.
  virtual void Capture(char c) = 0;

  // Tells the operator something, briefly.
  virtual void Announce(std::string_view text) = 0;

  // Shows the cursor in the terminal's shape, or hides it.
  virtual void ShowCursor(bool visible) = 0;

  // Twelve characters that begin with "EMSI_" and end in the right CRC have arrived.
  virtual void EmsiSequenceReceived(std::string_view sequence) = 0;
};

}  // namespace qx
