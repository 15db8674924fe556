#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "foundation/files/kes_file.h"
#include "terminal/emulation/emulation_host.h"

namespace qx {

// A mirror of the screen below the lines that have left it, with a view that can be moved over both. The mirror follows
// written characters and whole-screen scrolls only: call CaptureScreenToScrollback before relying on it.
class ScrollbackStore {
 public:
  // Starts as one blank screen. It grows until it has reached `limit_bytes`, then reuses its oldest lines.
  ScrollbackStore(CellGrid& screen, int columns, int rows, size_t limit_bytes);

  // How many of the newest lines count as the screen: its height, or fewer while something else has the last rows.
  void SetScrollbackRows(int rows);

  // Forgets everything and is one blank screen again.
  void InitScrollback();

  int ScrollbackSizeKb() const;

  // What the emulations report. Each first brings a view that looks back down to the live screen.
  void ScrollbackStoreChar(int column, int row, Cell cell);
  // A line feed in `row` scrolls; only one in the last row moves a line into history.
  void ScrollbackLineFeed(int row, Attribute attribute);
  // The screen becomes history, unless nothing was written since it last did.
  void PushScreenToScrollback(Attribute attribute);

  // Makes the mirror what the screen shows.
  void CaptureScreenToScrollback();
  // Shows the live screen as the mirror has it.
  void RedrawFromScrollback();

  // These move the view and draw it.
  void ScrollbackViewOldest() { MoveViewBack(HistoryLines()); }
  void ScrollbackPageBack() { MoveViewBack(rows_ - 1); }
  void ScrollbackPageForward() { MoveViewBack(1 - rows_); }
  void ScrollbackLineBack() { MoveViewBack(1); }
  void ScrollbackLineForward() { MoveViewBack(-1); }

  // Write every line, or those in view, as text: without trailing blanks, each ended by CR LF.
  [[nodiscard]] bool SaveScrollbackBuffer(KesFile& file) const;
  [[nodiscard]] bool SaveScrollbackScreen(KesFile& file) const;

 private:
  using Line = std::vector<Cell>;

  size_t MemoryUsed() const;
  int HistoryLines() const { return static_cast<int>(lines_.size()) - rows_; }
  int ViewTop() const { return HistoryLines() - lines_back_; }
  Line& LiveLine(int row) { return lines_[HistoryLines() + row - 1]; }

  void StopLookingBack();
  void MoveViewBack(int lines);
  void DrawScrollbackView();
  bool WriteScrollbackLines(KesFile& file, int first, int count) const;

  CellGrid& screen_;
  int columns_;
  int rows_;
  size_t limit_bytes_;
  std::deque<Line> lines_;  // the oldest first; never fewer than `rows_`
  int lines_back_ = 0;      // how far the view is above the live screen
  bool just_pushed_ = false;
};

}  // namespace qx
