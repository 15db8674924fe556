// The text screen: a buffer of cells that is painted on the terminal. Columns and rows count from 1. Its size is the
// terminal's at start; without a terminal it is 80 x 25 and stays in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qx {

// Foreground colour in the low four bits, background in the next three, blinking or a bright background in the top one.
using Attribute = uint8_t;
inline constexpr Attribute kNormalAttribute = 0x07;

struct Cell {
  char Char = ' ';
  Attribute Attr = kNormalAttribute;

  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kHidden, kNormal, kBlock };

struct Cursor {
  int Column = 1;
  int Row = 1;
  CursorShape Shape = CursorShape::kNormal;

  bool operator==(const Cursor&) const = default;
};

int ScreenColumns();
int ScreenRows();

// Changes the number of rows. A terminal refuses; the screen in memory follows.
bool SetScreenRows(int rows);

// The cells of a row, for reading; empty outside the screen.
std::span<const Cell> ScreenRow(int row);

// The same for writing. Costs no system call. The first painting after it takes over the terminal's whole screen.
std::span<Cell> EditScreenRow(int row);

Cursor GetCursor();
void SetCursor(const Cursor& cursor);
void MoveCursor(int column, int row);
void SetCursorShape(CursorShape shape);

// Whether the top bit of an attribute brightens the background instead of blinking.
void SetBrightBackgrounds(bool bright);

// The attribute of ConsoleWrite.
Attribute TextAttribute();
void SetTextAttribute(Attribute attribute);

// Blanks the screen and puts the cursor in its first cell.
void ClearScreen(Attribute attribute = kNormalAttribute);

// A message to the operator, written at the cursor like a teletype: CR returns, LF starts a new line. It also reaches
// standard output as plain text: at once, or, while the whole screen is in use, when the terminal is given back.
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text = {});

// Sends the changed cells to the terminal, now or when the last painting is about 30 ms old. The waits and key polls
// of the foundation call these. A terminal that does not take its output never holds the program up.
void PaintScreen();
void PaintScreenIfDue();

// Returns at once. A terminal has one bell for every pitch and length.
void Beep(int hertz, int milliseconds);

// The seam through which tests listen to the beeper.
using BeepHook = void (*)(int hertz, int milliseconds);
void SetBeepHook(BeepHook hook);

// Leaves the terminal to a child program, showing what the buffer holds, and takes it back. Keys typed before the
// lending are dropped; those typed while it lasts wait for the child. Lendings nest: the outermost one counts, and
// nothing is painted while it lasts.
void LendTerminal();
void ReclaimTerminal();

// Puts the terminal back as it was found.
void ReleaseTerminal();

}  // namespace qx
