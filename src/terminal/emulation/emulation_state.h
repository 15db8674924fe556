// What the emulations remember from one byte to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "terminal/emulation/escape_sequence.h"

namespace qx {

// The largest screen that the terminal uses.
inline constexpr int kMaxTerminalColumns = 255;
inline constexpr int kMaxTerminalRows = 80;

inline constexpr Attribute kBlinkBit = 0x80;

constexpr Attribute WithoutBlink(Attribute attribute) { return attribute & ~kBlinkBit; }

struct AvatarParser {
  std::string Command;     // the bytes of an unfinished command; empty while idle
  bool InPattern = false;  // a repeated pattern is being played
};

struct Rendition {
  bool Bold = false;
  bool Blink = false;
  bool Underline = false;
  bool Reverse = false;
};

struct EmulationState {
  // Where the next character goes; always on the screen.
  int CursorCol = 1;
  int CursorRow = 1;
  Attribute Attr = kNormalAttribute;
  Rendition Style;

  int SavedColumn = 1;
  int SavedRow = 1;
  Attribute SavedAttr = kNormalAttribute;

  // The scrolling region; both rows belong to it.
  int TopMargin = 1;
  int BottomMargin = 1;
  // Cursor addresses count from the top margin.
  bool OriginMode = false;
  // By row: every character there is followed by a blank cell.
  std::array<bool, kMaxTerminalRows + 1> DoubleWidthRows{};

  bool GraphicsShifted = false;  // the VT-100 line-drawing set is in use
  bool LiteralNext = false;      // the next character is shown even if it is a control character
  bool InsertMode = false;       // a character pushes the rest of its row to the right

  EscapeSequence Escape;
  AvatarParser Avatar;
};

}  // namespace qx
