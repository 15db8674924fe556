// The teletype at the bottom of every emulation. The operations on cells are in emulator_cells.cc.
#include "terminal/emulation/emulator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/text/ascii.h"
#include "foundation/text/char_set.h"
#include "foundation/text/numbers.h"
#include "terminal/emulation/tab_stops.h"

namespace qx {
namespace {

// ZDLE and the start of a hexadecimal ZRQINIT header.
constexpr std::string_view kZmodemStart = "\030B00";

// Like BS.
constexpr char kCursorBack = 0x1D;

}  // namespace

// EmulationState starts with both margins at row 1, so the reset is needed to stretch the region
// over the screen. scrollback_ is declared after columns_ and rows_ and therefore gets the limited
// sizes; the limit on rows also keeps each row number inside DoubleWidthRows.
Emulator::Emulator(EmulationHost& host, EmulationSettings& settings, const TerminalConfig& config, int columns,
                   int rows)
    : host_(host),
      settings_(settings),
      config_(config),
      columns_(std::min(columns, kMaxTerminalColumns)),
      rows_(std::min(rows, kMaxTerminalRows)),
      scrollback_(host, columns_, rows_, size_t{config.ScrollbackKilobytes} * kBytesPerKb) {
  ResetEmulation();
}

void Emulator::ResetEmulation() {
  if (settings_.Emulation == TerminalEmulation::kVt100) {
    settings_.Wraparound = false;
    state_.Attr = config_.Vt100Attributes.front();
  } else {
    settings_.Wraparound = !config_.TerminalFlags.Has(TerminalFlag::kDefaultWrapOff);
    settings_.CursorKeyMode = false;
    state_.Attr = kNormalAttribute;
  }
  state_.Style = {};
  state_.TopMargin = 1;
  state_.BottomMargin = rows_;
  state_.OriginMode = false;
  state_.DoubleWidthRows = {};
  state_.GraphicsShifted = false;
  state_.LiteralNext = false;
  state_.InsertMode = false;
  state_.Avatar = {};
}

bool Emulator::IsVt() const {
  return settings_.Emulation == TerminalEmulation::kVt52 || settings_.Emulation == TerminalEmulation::kVt100;
}

void Emulator::TtyOutput(std::string_view text) {
  for (const char c : text) TtyOutput(c);
}

void Emulator::TtyOutput(char c) {
  // The flag is used up by whatever character comes next, so it is cleared even when `c` is no
  // control character.
  const bool control = !std::exchange(state_.LiteralNext, false) && kControlChars.Has(c);
  if (control && PerformControl(c)) return;
  // This has to come before the VT emulations drop the controls they do not perform, as
  // kZmodemStart begins with such a control.
  WatchForZmodem(c);
  if (control && IsVt()) return;
  WatchForEmsi(c);
  // Line-drawing characters bypass the inbound table. The watchers above see the byte untranslated
  // in either case.
  Display(state_.GraphicsShifted ? c : static_cast<char>(settings_.InboundTable[static_cast<uint8_t>(c)]));
}

// False means that the control is still to be treated as a character. Moving back returns early
// and so stays out of the capture; the other controls handled here reach it, even NUL.
bool Emulator::PerformControl(char c) {
  switch (c) {
    case ascii::kBs:
    case kCursorBack:
      MoveBy(-1, 0);
      return true;
    case ascii::kCr:
      state_.CursorCol = 1;
      if (settings_.CrExpansion) LineFeed();
      break;
    case ascii::kLf:
    case ascii::kVt:
      LineFeed();
      break;
    case ascii::kFf:
      FormFeed();
      break;
    case ascii::kTab:
      Tab();
      // Each character takes two cells in such a row, hence two stops.
      if (InDoubleWidthRow()) Tab();
      break;
    case ascii::kBel:
      host_.Bell();
      break;
    case ascii::kNul:
      break;
    default:
      return false;
  }
  host_.Capture(c);
  return true;
}

// Only the bottom margin itself scrolls. With margins 5 and 10, a cursor in row 12 moves to row
// 13, and in the last row of the screen it stays, as MoveTo clamps.
void Emulator::LineFeed() {
  if (state_.CursorRow == state_.BottomMargin) {
    ScrollRegionUp();
  } else {
    MoveBy(0, 1);
  }
}

void Emulator::FormFeed() {
  if (config_.TerminalFlags.Has(TerminalFlag::kNoClearOnFormFeed)) return;
  // This precedes the erase because it may end a look back into history, and the redraw of the
  // live screen would bring the erased text back.
  scrollback_.PushScreenToScrollback(state_.Attr);
  Erase(RowRange(state_.TopMargin, state_.BottomMargin), state_.Attr);
  MoveTo(1, 1);
}

void Emulator::Tab() {
  const int stop = NextTabStop(state_.CursorCol);
  MoveTo(stop > columns_ ? columns_ - 1 : stop, state_.CursorRow);
}

void Emulator::ScrollRegionUp() {
  // The store acts on this only when the cursor is in its last row, so a region that ends higher
  // up scrolls without adding to history.
  scrollback_.ScrollbackLineFeed(state_.CursorRow, state_.Attr);
  ScrollRows(state_.TopMargin, state_.BottomMargin, 1, IsVt() ? kNormalAttribute : state_.Attr);
}

void Emulator::Display(char c) {
  if (state_.InsertMode) InsertCharacters(1);
  PutAtCursor(c);
  if (InDoubleWidthRow() && state_.CursorCol < columns_) {
    ++state_.CursorCol;
    PutAtCursor(' ');
  }
  Advance();
  host_.Capture(c);
}

void Emulator::PutAtCursor(char c) {
  const Cell cell{c, state_.Attr};
  // The store comes first: it may end a look back and redraw the screen, which would overwrite a
  // cell written before.
  scrollback_.ScrollbackStoreChar(state_.CursorCol, state_.CursorRow, cell);
  CursorRowCells()[state_.CursorCol - 1] = cell;
}

void Emulator::Advance() {
  if (state_.CursorCol < columns_) {
    ++state_.CursorCol;
    return;
  }
  // Without wrapping the cursor stays in the last column, where the next character replaces this
  // one. A hex dump wraps regardless of the setting.
  if (!settings_.Wraparound && !settings_.HexDump) return;
  state_.CursorCol = 1;
  if (state_.CursorRow < state_.BottomMargin) {
    ++state_.CursorRow;
  } else {
    ScrollRegionUp();
  }
}

void Emulator::WatchForZmodem(char c) {
  const bool watching = config_.TerminalFlags.Has(TerminalFlag::kAutoZmodem) && !settings_.HexDump;
  // Counts how much of kZmodemStart has matched: its four characters take the count from 0 to 4.
  // Going back to 0 at 4 keeps the index inside the string.
  zmodem_matched_ = watching && c == kZmodemStart[zmodem_matched_] ? zmodem_matched_ + 1 : 0;
  if (zmodem_matched_ < kZmodemStart.size()) return;
  zmodem_matched_ = 0;
  zmodem_autostart_ = true;
}

bool Emulator::TakeZmodemAutostart() { return std::exchange(zmodem_autostart_, false); }

void Emulator::WatchForEmsi(char c) {
  if (!config_.TerminalFlags.Has(TerminalFlag::kInteractiveEmsi)) return;
  const std::optional<std::string> sequence = emsi_watch_.Add(c);
  // Any text behind an asterisk can arrive here. Only what has the prefix gets an answer, a NAK if
  // the check fails.
  if (!sequence || !sequence->starts_with("EMSI_")) return;
  if (EmsiCheckSequence(*sequence)) {
    host_.EmsiSequenceReceived(*sequence);
  } else {
    host_.Reply(EmsiFrame("EMSI_NAK", EmsiEnding::kCarriageReturn));
  }
}

}  // namespace qx
