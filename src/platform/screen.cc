/*
 * Keeps the text screen in memory and decides when and how it reaches the terminal. Writers change
 * cells or the cursor and set Changed; PaintScreen later has the Painter send the differences.
 * Drawn separates two ways of working: until a cell is edited, console messages go straight to the
 * scrolling terminal, and afterwards they are held until ReleaseTerminal. LendTerminal and
 * ReclaimTerminal must come in pairs, since a count of open lendings stops painting. All functions
 * share the one Screen that TheScreen makes at its first use.
 */
#include "platform/screen.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/keyboard.h"
#include "platform/painter.h"
#include "platform/process.h"
#include "platform/tty.h"

namespace qx {
namespace {

constexpr tty::Size kDefaultSize{80, 25};
constexpr int kMaxExtent = 255;
constexpr int64_t kPaintIntervalMs = 30;
constexpr int64_t kBellIntervalMs = 250;
constexpr size_t kMaxHeldMessages = 4096;

struct Screen {
  Screen() {
    const tty::Size size = tty::WindowSize().value_or(kDefaultSize);
    Columns = std::min(size.Columns, kMaxExtent);
    Rows = std::min(size.Rows, kMaxExtent);
    Cells.resize(static_cast<size_t>(Columns) * Rows);
  }

  // Row 2 of an 80-column screen is cells 80 to 159.
  std::span<Cell> Row(int row) {
    if (row < 1 || row > Rows) return {};
    return std::span(Cells).subspan(static_cast<size_t>(row - 1) * Columns, Columns);
  }

  int Columns;
  int Rows;
  std::vector<Cell> Cells;
  Cursor Caret;
  Attribute TextAttr = kNormalAttribute;
  bool BrightBackgrounds = false;

  // Until a cell is drawn, the terminal stays a scrolling one that shows only console messages.
  bool Drawn = false;
  // Set by whatever alters the picture and cleared by PaintScreen just before it paints.
  bool Changed = false;
  Painter Picture;
  int64_t LastPaintMs = 0;
  int64_t LastBellMs = 0;

  // Console messages that the own screen would take with it.
  std::string HeldMessages;
  tty::Modes ModesBeforeLending;
  // Depth of nested lendings; painting stops while it is above 0.
  int Lendings = 0;
  BeepHook OnBeep = nullptr;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

// Asks for the window's size again, while the buffer keeps its own: in a smaller window the
// Painter clips. Changed is set so that the next painting does not return early.
void ForgetPicture(Screen& screen) {
  const tty::Size visible = tty::WindowSize().value_or(kDefaultSize);
  screen.Picture.Reset(visible.Columns, visible.Rows, screen.BrightBackgrounds);
  screen.Changed = true;
}

void StartNewLine(Screen& screen) {
  screen.Caret.Column = 1;
  if (screen.Caret.Row < screen.Rows) {
    ++screen.Caret.Row;
    return;
  }
  // On 80 x 25 this moves cells 80 to 1999 to the front. The last row still holds its old text
  // until the fill.
  std::shift_left(screen.Cells.begin(), screen.Cells.end(), screen.Columns);
  std::ranges::fill(screen.Row(screen.Rows), Cell{' ', screen.TextAttr});
}

void Teletype(Screen& screen, char c) {
  if (c == '\r') {
    screen.Caret.Column = 1;
  } else if (c == '\n') {
    StartNewLine(screen);
  } else {
    // The caret must lie on the screen here. SetCursor clamps it, and the wrap below follows at
    // once: a character in column 80 of 80 leaves the caret in column 1 of the next row.
    screen.Row(screen.Caret.Row)[screen.Caret.Column - 1] = {c, screen.TextAttr};
    if (++screen.Caret.Column > screen.Columns) StartNewLine(screen);
  }
}

std::string PlainText(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    // CR is kept only for a terminal, so redirected output gets plain LF line ends.
    if (c == '\n' || (c == '\r' && tty::Present())) {
      plain += c;
    } else if (c != '\r') {
      AppendUtf8(GlyphOf(c), plain);
    }
  }
  return plain;
}

void LeaveFullScreen(Screen& screen) {
  tty::SetModes({});
  screen.Drawn = false;
}

}  // namespace

int ScreenColumns() { return TheScreen().Columns; }
int ScreenRows() { return TheScreen().Rows; }

bool SetScreenRows(int rows) {
  Screen& screen = TheScreen();
  if (rows == screen.Rows) return true;
  if (tty::Present() || rows < 1 || rows > kMaxExtent) return false;
  screen.Rows = rows;
  screen.Cells.resize(static_cast<size_t>(screen.Columns) * rows);
  // Clamps the caret again, as it may stand below the new last row.
  SetCursor(screen.Caret);
  return true;
}

std::span<const Cell> ScreenRow(int row) { return TheScreen().Row(row); }

std::span<Cell> EditScreenRow(int row) {
  Screen& screen = TheScreen();
  // Set before the caller writes anything, so merely asking for a row starts the use of the whole
  // screen.
  screen.Drawn = true;
  screen.Changed = true;
  return screen.Row(row);
}

Cursor GetCursor() { return TheScreen().Caret; }

void SetCursor(const Cursor& cursor) {
  Screen& screen = TheScreen();
  screen.Caret = {std::clamp(cursor.Column, 1, screen.Columns), std::clamp(cursor.Row, 1, screen.Rows), cursor.Shape};
  screen.Changed = true;
}

void MoveCursor(int column, int row) { SetCursor({column, row, GetCursor().Shape}); }
void SetCursorShape(CursorShape shape) { SetCursor({GetCursor().Column, GetCursor().Row, shape}); }

void SetBrightBackgrounds(bool bright) {
  Screen& screen = TheScreen();
  // The same attribute now needs another sequence, which the Painter cannot tell by comparing
  // cells, so the whole picture has to go out again.
  if (std::exchange(screen.BrightBackgrounds, bright) != bright) ForgetPicture(screen);
}

Attribute TextAttribute() { return TheScreen().TextAttr; }
void SetTextAttribute(Attribute attribute) { TheScreen().TextAttr = attribute; }

void ClearScreen(Attribute attribute) {
  for (int row = 1; row <= ScreenRows(); ++row) std::ranges::fill(EditScreenRow(row), Cell{' ', attribute});
  MoveCursor(1, 1);
}

void ConsoleWrite(std::string_view text) {
  Screen& screen = TheScreen();
  // The buffer gets the text in each case, so a later painting shows the earlier messages too.
  for (const char c : text) Teletype(screen, c);
  screen.Changed = true;
  if (!tty::Present()) {
    WriteStandardOutput(PlainText(text));
  } else if (!screen.Drawn && !tty::CurrentModes().OwnScreen) {
    tty::Send(PlainText(text));
  } else {
    std::string& held = screen.HeldMessages;
    held += PlainText(text);
    // Drops the oldest text up to a line end. With 5000 bytes held the search starts at 904; a
    // newline at 950 leaves 4050 bytes, starting with that newline.
    if (held.size() > kMaxHeldMessages) held.erase(0, held.find('\n', held.size() - kMaxHeldMessages));
  }
}

void ConsoleWriteLine(std::string_view text) { ConsoleWrite(std::string(text) + '\n'); }

void PaintScreen() {
  if (!tty::Present()) return;
  Screen& screen = TheScreen();
  // Returning here leaves Changed set, so a later call catches up.
  if (!tty::Send() || !screen.Drawn || screen.Lendings > 0) return;

  tty::Modes modes = tty::CurrentModes();
  // The redraw request comes first in the condition, so it is taken even when the full screen has
  // to be set up anyway.
  if (tty::TakeRedrawRequest() || !modes.FullScreen) {
    modes.FullScreen = true;
    modes.OwnScreen = true;
    tty::SetModes(modes);
    // Colours are reset before the erase, because many terminals fill erased cells with the
    // current background.
    tty::Send("\033[0m\033[2J");
    ForgetPicture(screen);
  }
  if (!std::exchange(screen.Changed, false)) return;
  screen.LastPaintMs = HostClock().MonotonicMs();
  tty::Send(screen.Picture.Paint(screen.Cells, screen.Columns, screen.Caret));
}

void PaintScreenIfDue() {
  // The interval runs from the last painting that had changes; calls that found none do not
  // restart it.
  if (tty::Present() && HostClock().MonotonicMs() - TheScreen().LastPaintMs >= kPaintIntervalMs) PaintScreen();
}

void Beep(int hertz, int milliseconds) {
  Screen& screen = TheScreen();
  // The hook hears each note, also without a terminal and within the bell's interval.
  if (screen.OnBeep != nullptr) screen.OnBeep(hertz, milliseconds);
  if (!tty::Present()) return;
  // The notes of a tune come all at once and ring the bell once.
  const int64_t now = HostClock().MonotonicMs();
  // After a bell at 1000 ms, a note at 1100 stays silent and one at 1300 rings again.
  if (now - screen.LastBellMs < kBellIntervalMs) return;
  screen.LastBellMs = now;
  tty::Send("\a");
}

void SetBeepHook(BeepHook hook) { TheScreen().OnBeep = hook; }

void LendTerminal() {
  if (!tty::Present()) return;
  Screen& screen = TheScreen();
  if (screen.Lendings++ > 0) return;
  // Keys typed so far were meant for the program.
  DiscardKeyEvents();
  // Saved before SetModes below replaces them; ReclaimTerminal builds on this copy.
  screen.ModesBeforeLending = tty::CurrentModes();
  const bool drawn = screen.Drawn;
  // On the program's own screen, so that what the child leaves there goes with it; the screen that the terminal
  // showed before keeps only the program's messages.
  tty::SetModes({.OwnScreen = true});
  // Keeps the buffer from being painted over the child's output after the return, until a cell is
  // edited.
  screen.Drawn = false;
  tty::Send("\033[0m\033[1;1H\033[2J");
  if (drawn) {
    ForgetPicture(screen);
    // The terminal has just been erased, so normal blanks can be left out and keep its own
    // colours.
    screen.Picture.AssumeBlank(screen.Cells.size());
    // The cursor is passed without its shape and so gets the normal one: a hidden cursor becomes
    // visible for the child.
    tty::Send(screen.Picture.Paint(screen.Cells, screen.Columns, {screen.Caret.Column, screen.Caret.Row}));
    tty::Send("\033[0m\033[0 q");
  }
  tty::Drain();
}

void ReclaimTerminal() {
  // Without a terminal LendTerminal counted nothing, so the count must not be lowered either.
  if (!tty::Present() || --TheScreen().Lendings > 0) return;
  // The child's output stays in view until a cell is drawn again, unless the child has left the own screen.
  tty::Modes modes = TheScreen().ModesBeforeLending;
  // With FullScreen off, the next painting after an edit clears the terminal and sends the whole
  // picture.
  modes.FullScreen = false;
  modes.OwnScreen = true;
  tty::ForgetOwnScreen();
  tty::SetModes(modes);
}

void ReleaseTerminal() {
  if (!tty::Present()) return;
  Screen& screen = TheScreen();
  LeaveFullScreen(screen);
  // Sent only after the modes are reset, or the messages would vanish with the own screen. The
  // exchange empties the store, so a second release does not repeat them.
  tty::Send(std::exchange(screen.HeldMessages, {}));
  tty::Drain();
}

}  // namespace qx
