#include "terminal/store/record_manager.h"

#include <string>

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/numbers.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/confirmation.h"
#include "terminal/store/key_help.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kColumns = 73;
// The divider and the help line.
constexpr int kHelpRows = 2;
constexpr int kNumberDigits = 5;

int NumberColumn(std::string_view label) { return static_cast<int>(label.size()) + 3; }

Rect WithoutHelp(Rect area) {
  area.Bottom -= kHelpRows;
  return area;
}

}  // namespace

RecordManager::RecordManager(const Description& description)
    : CommandWindow(WithoutHelp(CentredArea(kColumns, description.Rows))),
      description_(description),
      file_(description.FileName, description.RecordSize) {
  SetFrame(CentredArea(kColumns, description.Rows).Grown(1));
  SetTitle(description.Title);
  AddSeparator(Height() + 1);
}

std::optional<uint16_t> RecordManager::Run(int first) {
  FlushKeys();
  if (!file_.Open()) return std::nullopt;
  if (first == 0 || first > Last() || !GoTo(first)) GoTo(0);
  const Command command = Process();
  if (LeavesList(command)) return std::nullopt;
  switch (command) {
    case Command::kSelect:
      return static_cast<uint16_t>(shown_);
    case Command::kF6:
    case Command::kDel:
      return description_.DefaultNumber;
    default:
      return std::nullopt;
  }
}

void RecordManager::Update() {
  SetCursorShape(CursorShape::kHidden);
  Clear();
  DrawRecord();
  Write(2, NumberRow(), description_.NumberLabel);
  Write(NumberColumn(description_.NumberLabel), NumberRow(), NumberText());
  ShowHelp(description_.Help);
}

void RecordManager::ShowHelp(std::string_view help) const {
  const Pane inside = InsideFrame();
  inside.ClearRow(inside.Height());
  inside.WriteMarkedCentred(inside.Height(), KeyHelp(help));
}

std::optional<Command> RecordManager::Step(Command command) {
  switch (command) {
    case Command::kSelect:
      if (HasRecords()) return command;
      break;
    case Command::kDel:
      if (ConfirmRemoval() && file_.Remove()) return command;
      break;
    case Command::kF6:
    case Command::kQuit:
    case Command::kError:
    case Command::kAltQ:
      return command;
    case Command::kF4:
      EditAndReload(Editing::kShown);
      break;
    case Command::kF10:
      EditAndReload(Editing::kCopy);
      break;
    case Command::kIns:
      EditAndReload(Editing::kNew);
      break;
    case Command::kOsShell:
      TerminalOsShell();
      break;
    default:
      if (HasRecords()) Browse(command);
  }
  return std::nullopt;
}

void RecordManager::Browse(Command command) {
  if (command == Command::kLeftKey) GoTo(shown_ == 0 ? Last() : shown_ - 1);
  if (command == Command::kRightKey) GoTo(shown_ == Last() ? 0 : shown_ + 1);
  if (command == Command::kHome || command == Command::kFirst) GoTo(0);
  if (command == Command::kEnd || command == Command::kLast) GoTo(Last());
  if (command == Command::kF5) Find();
}

void RecordManager::Find() {
  ClearRow(NumberRow());
  Write(2, NumberRow(), description_.NumberLabel);
  const EditResult typed = EditLine({.Column = ColumnOnScreen(NumberColumn(description_.NumberLabel)),
                                     .Row = RowOnScreen(NumberRow()),
                                     .MaxLen = kNumberDigits,
                                     .Options = EditFlag::kEscCancels,
                                     .Allowed = kDigits},
                                    std::to_string(shown_));
  if (!typed.Entered()) return;
  const int number = ParseInteger(typed.Text).value_or(shown_);
  if (number == shown_ || number > Last()) return RefuseNumber(number > Last());
  GoTo(number);
}

bool RecordManager::GoTo(int number) {
  std::optional<Bytes> record;
  if (number >= description_.FirstInFile && HasRecords()) {
    record = file_.Read(number - description_.FirstInFile);
    if (!record) return false;
  }
  shown_ = number;
  TakeRecord(record);
  return true;
}

void RecordManager::EditAndReload(Editing editing) {
  Edit(editing);
  GoTo(shown_);
}

void RecordManager::Store(Editing editing, ByteSpan record) {
  if (editing != Editing::kShown) return file_.Append(record);
  file_.Write(shown_ - description_.FirstInFile, record);
}

bool RecordManager::ConfirmRemoval() const {
  return Confirm(
      {.Message = "Remove " + Highlighted("all") + " " + std::string(description_.Subject) + " definitions?"});
}

}  // namespace qx
