#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "startup/config/terminal_config.h"
#include "terminal/emulation/emsi_watch.h"
#include "terminal/emulation/emulation_host.h"
#include "terminal/emulation/emulation_settings.h"
#include "terminal/emulation/emulation_state.h"
#include "terminal/emulation/scrollback.h"
#include "toolkit/screen_area.h"

namespace qx {

// The terminal's screen as the remote drives it: the plain teletype, and the operations that the emulations are made
// of. Received bytes enter through received_bytes.h.
class Emulator {
 public:
  // Starts reset, with a scroll-back store of the configured size. `settings` and `config` are consulted for every
  // byte. Of a larger screen only kMaxTerminalColumns by kMaxTerminalRows cells are used.
  Emulator(EmulationHost& host, EmulationSettings& settings, const TerminalConfig& config, int columns, int rows);
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  EmulationSettings& Settings() { return settings_; }
  EmulationState& State() { return state_; }
  ScrollbackStore& Scrollback() { return scrollback_; }
  EmulationHost& Host() { return host_; }
  const TerminalConfig& Config() const { return config_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // Shows a character, or acts on a plain control character.
  void TtyOutput(char c);
  void TtyOutput(std::string_view text);

  // Gives colours, margins, modes and `Wraparound` the initial values of the current emulation. The cursor and an
  // open escape sequence stay.
  void ResetEmulation();

  // True once for each start of a Zmodem download that has been shown.
  bool TakeZmodemAutostart();

  // Moves the screen into history and blanks it. The cursor stays.
  void ClearPage(Attribute attribute);

  // Down or up one row; at its margin the region scrolls instead.
  void Index();
  void ReverseIndex(Attribute attribute);
  // A line feed, and to the first column.
  void NextLine();

  // Each coordinate is kept on the screen.
  void MoveTo(int64_t column, int64_t row);
  void MoveBy(int64_t columns, int64_t rows) { MoveTo(state_.CursorCol + columns, state_.CursorRow + rows); }

  // The position and the colours, without blinking.
  void SaveCursor();
  void RestoreCursor();

  // Of an area, only the part on the screen counts.
  Rect RowRange(int top, int bottom) const { return {1, top, columns_, bottom}; }
  void Fill(const Rect& area, Cell cell);
  void Erase(const Rect& area, Attribute attribute) { Fill(area, {' ', attribute}); }

  // In the cursor's row, with the cursor's own cell.
  void EraseInRow(EraseExtent extent, Attribute attribute);
  // The whole rows above or below it.
  void EraseRowsAbove(Attribute attribute) { Erase(RowRange(1, state_.CursorRow - 1), attribute); }
  void EraseRowsBelow(Attribute attribute) { Erase(RowRange(state_.CursorRow + 1, rows_), attribute); }

  // Up by `lines`, or down when that is negative; the freed rows are blank in `attribute`.
  void Scroll(const Rect& area, int64_t lines, Attribute attribute);

  // At the cursor's row; the rows down to the end of the screen move.
  void InsertLines(int64_t count, Attribute attribute) { ScrollRows(state_.CursorRow, rows_, -count, attribute); }
  void DeleteLines(int64_t count, Attribute attribute) { ScrollRows(state_.CursorRow, rows_, count, attribute); }

  // At the cursor; the rest of the row moves.
  void InsertCharacters(int64_t count);
  void DeleteCharacters(int64_t count);

  // Tells the remote the cursor's column, and `row`.
  void ReportCursor(int row);

  bool InDoubleWidthRow() const { return state_.DoubleWidthRows[state_.CursorRow]; }
  std::span<Cell> CursorRowCells() { return host_.EditRow(state_.CursorRow).first(columns_); }

 private:
  // Scrolls whole rows, which keep their width.
  void ScrollRows(int top, int bottom, int64_t lines, Attribute attribute);

  bool IsVt() const;
  bool PerformControl(char c);
  void LineFeed();
  void FormFeed();
  void Tab();
  void ScrollRegionUp();
  void Display(char c);
  void PutAtCursor(char c);
  void Advance();
  void WatchForZmodem(char c);
  void WatchForEmsi(char c);

  EmulationHost& host_;
  EmulationSettings& settings_;
  const TerminalConfig& config_;
  int columns_;
  int rows_;
  EmulationState state_;
  ScrollbackStore scrollback_;

  size_t zmodem_matched_ = 0;
  bool zmodem_autostart_ = false;
  EmsiWatch emsi_watch_;
};

}  // namespace qx
