// What the editors of a phone directory entry and of a profile have in common.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "foundation/dialogs/line_editor.h"
#include "toolkit/pick_list.h"

namespace qx {

// A column of labels with a bar, from the second row of `pane` down, and the values beside them.
class FieldList : public PickList {
 public:
  FieldList(const Pane& pane, std::span<const std::string_view> labels, int value_column);

  // Until F10, Esc or Alt-Q; returns that command.
  Command Run();

 protected:
  virtual std::string Value(int field) const = 0;
  // Enter was pressed on the field.
  virtual void Change(int field) = 0;
  virtual void OtherCommand(Command command) = 0;
  virtual bool IsFixed(int /*field*/) const { return false; }

  // Lets the operator edit the value under the bar. Esc leaves it as it was.
  void EditText(std::string& text, size_t length, Flags<EditFlag> options = {},
                const CharSet& allowed = kControlChars | kPrintableChars) const;

 private:
  PickItem Item(int item) const override;
  void Update() override;

  std::span<const std::string_view> labels_;
  Pane values_;
};

// A password as it is shown: a square for each character.
std::string MaskedText(std::string_view password);

}  // namespace qx
