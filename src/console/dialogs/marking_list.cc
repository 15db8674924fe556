/*
 * Shows a full-screen list with help lines and turns keys and clicks into marking. NextCommand
 * passes each command through Intercept, which uses up Space and the Ctrl cursor keys and lets the
 * rest through to the screen; the screen can then apply them to Targets. OnItemChanged records
 * which way the bar last moved, and ToggleMark goes on in that direction.
 */
#include "console/dialogs/marking_list.h"

#include <algorithm>
#include <string>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/input/sounds.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

std::string TextOf(const KeyLabel& label) { return KeyHelpLine({{label.KeyName, label.Action}}); }

}  // namespace

MarkingList::MarkingList(std::string_view title, std::string_view heading, int count, std::span<const KeyLabel> labels)
    : ConsoleList({2, 5, 79, ScreenRows() - 6}, count, {.ScrollBar = true}), labels_(labels) {
  SetFrame({Area().Left - 1, 2, Area().Right + 1, ScreenRows()});
  // With kOwnLineAboveBottom at 4, the two lower lines lie 5 and 3 rows above the last one and
  // enclose the screen's own line.
  for (const int row : {2, InnerRow(kOwnLineAboveBottom + 1), InnerRow(kOwnLineAboveBottom - 1)}) AddSeparator(row);
  SetTitle(title);
  Show();
  const Pane inside = InsideFrame();
  inside.Write(1, 1, heading);
  for (const KeyLabel& label : labels) {
    // A label holds its screen column, which CommandAt compares with the mouse as it is; for the
    // pane the left edge of the outline has to come off.
    inside.WriteMarked(label.Column - Outline().Left, InnerRow(label.RowsAboveBottom), TextOf(label));
  }
}

std::vector<int> MarkingList::Targets() const {
  std::vector<int> targets;
  for (int item = 0; item < Count(); ++item) {
    // As soon as one line is marked, the line under the bar counts only if it is marked too. An
    // empty list gives no targets.
    if (SelectedCount() > 0 ? IsSelected(item) : item == Choice()) targets.push_back(item);
  }
  return targets;
}

Command MarkingList::Intercept(Command command) {
  // Translated before the switch, so a click on the label for Space marks a line just as the key
  // does.
  if (command == Command::kMouse) command = CommandAt(Commands().LastKey().Column, Commands().LastKey().Row);
  switch (command) {
    case Command::kSpace:
      ToggleMark();
      return Command::kNone;
    case Command::kCtrlRight:
    case Command::kCtrlDown:
      GoToMarked(1);
      return Command::kNone;
    case Command::kCtrlLeft:
    case Command::kCtrlUp:
      GoToMarked(-1);
      return Command::kNone;
    default:
      return command;
  }
}

void MarkingList::OnItemChanged() {
  // Only the direction is kept: a jump from 3 to 10 gives 1, one from 10 to 3 gives -1.
  direction_ = std::clamp(Choice() - previous_choice_, -1, 1);
  previous_choice_ = Choice();
}

Command MarkingList::CommandAt(int column, int row) const {
  for (const KeyLabel& label : labels_) {
    const Rect place =
        Rect::OfSize(label.Column, ScreenRows() - label.RowsAboveBottom, DisplayLength(TextOf(label)), 1);
    if (place.Contains(column, row)) return label.Bound;
  }
  ErrorBeep();
  return Command::kNone;
}

void MarkingList::ToggleMark() {
  if (Count() == 0) return;
  if (CanBeMarked(Choice())) SetSelected(Choice(), !IsSelected(Choice()));
  // The bar moves on even when the line cannot be marked. Until a first move direction_ is 0, and
  // the bar stays where it is.
  SetChoice(Choice() + direction_);
}

void MarkingList::GoToMarked(int step) {
  if (SelectedCount() == 0) return;
  // The search starts beside the bar and does not wrap round; with no further mark on that side
  // the bar stays and a beep sounds.
  for (int item = Choice() + step; item >= 0 && item < Count(); item += step) {
    if (IsSelected(item)) return SetChoice(item);
  }
  ErrorBeep();
}

}  // namespace qx
