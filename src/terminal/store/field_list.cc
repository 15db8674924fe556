/*
 * Shows labels as a pick list and the matching values in a pane beside it, for editors whose
 * derived class supplies the values. Run hands Enter to Change with the field under the bar and
 * passes commands it does not handle to OtherCommand. Update and EditText both put field n on row
 * n + 1 of the value pane, so a value is edited where it is shown.
 */
#include "terminal/store/field_list.h"

#include "foundation/text/strings.h"
#include "terminal/state/child_programs.h"
#include "toolkit/glyphs.h"

namespace qx {

// The labels are held as a span, so the array behind them must outlive the list. With value_column
// 24 they fill pane columns 1 to 22, and column 23 stays clear.
FieldList::FieldList(const Pane& pane, std::span<const std::string_view> labels, int value_column)
    : PickList(
          Rect::OfSize(pane.ColumnOnScreen(1), pane.RowOnScreen(2), value_column - 2, static_cast<int>(labels.size())),
          static_cast<int>(labels.size()), {.Wrap = true}),
      labels_(labels),
      values_({pane.ColumnOnScreen(value_column), Area().Top, pane.Area().Right, Area().Bottom}, pane.Colours()) {
  RemoveFrame();
}

Command FieldList::Run() {
  while (true) {
    switch (const Command command = ProcessWithPageKeys()) {
      case Command::kSelect:
        Change(Choice());
        break;
      case Command::kOsShell:
        TerminalOsShell();
        break;
      case Command::kF10:
      case Command::kQuit:
      case Command::kError:
      case Command::kAltQ:
        return command;
      default:
        OtherCommand(command);
    }
  }
}

PickItem FieldList::Item(int item) const {
  return {' ' + std::string(labels_[static_cast<size_t>(item)]), IsFixed(item)};
}

void FieldList::Update() {
  Draw();
  for (int field = 0; field < Count(); ++field) values_.WriteField(1, field + 1, values_.Width(), Value(field));
}

void FieldList::EditText(std::string& text, size_t length, Flags<EditFlag> options, const CharSet& allowed) const {
  values_.ClearRow(Choice() + 1);
  const EditField field{.Column = values_.ColumnOnScreen(1),
                        .Row = values_.RowOnScreen(Choice() + 1),
                        .MaxLen = static_cast<int>(length),
                        .Options = options | EditFlag::kEscCancels,
                        .Allowed = allowed};
  text = EditLine(field, text).Text;
}

std::string MaskedText(std::string_view password) {
  return CharString(glyph::kSquare, static_cast<int>(password.size()));
}

}  // namespace qx
