#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "console/dialogs/console_list.h"

namespace qx {

// A key's place in the help lines. A click on it acts as the key.
struct KeyLabel {
  int RowsAboveBottom;
  int Column;
  std::string_view KeyName;
  std::string_view Action;
  Command Bound;
};

// A full-screen list whose commands act on marked lines. Space marks a line and moves on in the direction of the last
// move; the cursor keys with Ctrl go from one marked line to the next. Below the list are a line of the screen's own
// and two help lines.
class MarkingList : public ConsoleList {
 public:
  static constexpr int kOwnLineAboveBottom = 4;

  // Shows the window. `labels` must outlive it.
  MarkingList(std::string_view title, std::string_view heading, int count, std::span<const KeyLabel> labels);

 protected:
  virtual bool CanBeMarked(int /*item*/) const { return true; }

  // The marked lines, or else the one under the bar.
  std::vector<int> Targets() const;

  // The row of `InsideFrame` that lies so far above the last of the screen.
  int InnerRow(int rows_above_bottom) const { return InsideFrame().Height() + 1 - rows_above_bottom; }

 private:
  Command Intercept(Command command) final;
  void OnItemChanged() final;

  Command CommandAt(int column, int row) const;
  void ToggleMark();
  void GoToMarked(int step);

  std::span<const KeyLabel> labels_;
  int previous_choice_ = 0;
  int direction_ = 0;
};

}  // namespace qx
