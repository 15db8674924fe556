/*
 * Shows a set of keyboard macros in two halves, either to edit and store it as a record of the
 * macro set file or to pick one macro and send it. The layout works in places, which MacroAt turns
 * into an index into the stored set; both windows share these helpers. Editing goes on in a copy
 * that is passed to Store after F10. The active set changes when ManageMacroSets hands the number
 * chosen to LoadMacroSet.
 */
#include "terminal/store/macro_screens.h"

#include <string>

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "line/port/send_text.h"
#include "startup/config/directories.h"
#include "startup/config/system_setup.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/macro_keys.h"
#include "terminal/store/key_help.h"
#include "terminal/store/macro_sets.h"
#include "terminal/store/record_manager.h"
#include "toolkit/glyphs.h"
#include "toolkit/marked_text.h"
#include "toolkit/pick_list.h"

namespace qx {
namespace {

// Both windows have the Shift keys in their left half and the Ctrl keys in the right one. A "place" counts the keys
// shown, down the left half and then down the right.
constexpr int kHalfWidth = 36;
constexpr int kDividerColumn = kHalfWidth + 1;
constexpr int kLabelWidth = 4;
constexpr int kPlainFunctionKeys = 10;

// Without an enhanced keyboard each half shows ten keys, though a set still holds
// kMacrosPerModifier texts for each half.
int KeyRows() { return g_system.Has(DisplayOption::kEnhancedKeyboard) ? kMacrosPerModifier : kPlainFunctionKeys; }
int Places() { return 2 * KeyRows(); }
int HalfOf(int place) { return place / KeyRows(); }
int RowOf(int place) { return place % KeyRows(); }
int TopOfHalf(int place) { return place - RowOf(place); }
// With ten rows, place 3 gives 13, and place 13 gives 23 % 20 = 3.
int Opposite(int place) { return (place + KeyRows()) % Places(); }
int LabelColumn(int place) { return 2 + HalfOf(place) * kDividerColumn; }
// The stored set keeps kMacrosPerModifier texts for each half however many rows are shown: with
// ten rows, place 13 is row 3 of the right half, so its index is kMacrosPerModifier + 3.
size_t MacroAt(int place) {
  return static_cast<size_t>(HalfOf(place)) * kMacrosPerModifier + static_cast<size_t>(RowOf(place));
}

std::string LineOf(const MacroTexts& macros, int place) {
  return PadRight("F" + std::to_string(RowOf(place) + 1), kLabelWidth) + macros[MacroAt(place)];
}

void DrawDivider(const Pane& pane, int top, int bottom) {
  for (int row = top; row <= bottom; ++row)
    pane.Write(kDividerColumn, row, {&glyph::kVertical, 1}, pane.Colours().Frame);
}

class MacroSetManager : public RecordManager {
 public:
  MacroSetManager(std::string_view title, std::string_view help)
      : RecordManager({.FileName = kMacroSetFileName,
                       .RecordSize = KeyMacroSet::kSize,
                       .FirstInFile = 0,
                       .DefaultNumber = kBuiltInMacroSet,
                       .Title = title,
                       .Rows = 21,
                       .NumberLabel = "Macro set:",
                       .Help = help,
                       .Subject = "macro"}) {}

  // The built-in set is no record of the file, so the window opens on set 0 instead.
  std::optional<uint16_t> Choose(uint16_t current) { return Run(current == kBuiltInMacroSet ? 0 : current); }

 private:
  static constexpr int kHeadingRow = 2;
  static int RowOfKey(int place) { return kHeadingRow + 1 + RowOf(place); }

  void TakeRecord(const std::optional<Bytes>& record) override {
    set_ = record ? KeyMacroSet::Decode(*record) : KeyMacroSet{};
  }
  void DrawRecord() const override { DrawSet(set_.Macros); }
  std::string NumberText() const override { return HasRecords() ? std::to_string(Shown()) : "None"; }
  void Edit(Editing editing) override;
  // A number past the last set gets a message; any other refusal is silent.
  void RefuseNumber(bool beyond_last) const override {
    if (beyond_last) ReportMissingMacroSet();
  }

  void DrawSet(const MacroTexts& macros) const;
  void ShowEditingHelp() const;
  // True when the operator wants the set saved.
  bool EditMacroSet(MacroTexts& macros) const;
  // Returns the key with which the operator left the macro.
  Key EditMacro(MacroTexts& macros, int place) const;

  KeyMacroSet set_;
};

void MacroSetManager::DrawSet(const MacroTexts& macros) const {
  Write(LabelColumn(0) + kLabelWidth, kHeadingRow, "Shift", Colours().Highlight());
  Write(LabelColumn(KeyRows()) + kLabelWidth, kHeadingRow, "Ctrl", Colours().Highlight());
  for (int place = 0; place < Places(); ++place) {
    // The 35 cells hold the label of 4 and a macro of up to 30; in the left half they end at
    // column 36, just before the divider.
    WriteField(LabelColumn(place), RowOfKey(place), kHalfWidth - 1, LineOf(macros, place));
  }
  DrawDivider(*this, kHeadingRow, kHeadingRow + KeyRows());
}

void MacroSetManager::Edit(Editing editing) {
  // The work is done on a copy, so Esc leaves set_ as it was.
  KeyMacroSet set = editing == Editing::kNew ? KeyMacroSet{} : set_;
  ShowEditingHelp();
  if (EditMacroSet(set.Macros)) Store(editing, set.Encode());
}

void MacroSetManager::ShowEditingHelp() const {
  ClearRow(NumberRow());
  WriteMarkedCentred(NumberRow() - 1, "Use " + Highlighted("Ctrl-P") + " to insert next character \"as is\".");
  WriteMarkedCentred(NumberRow(), KeyHelp("~!-1s Pause  ~B-Tab  ~P-Password"));
  ShowHelp("Tab-Column  F6-Import default set  F9-Clear  F10-Save  Esc-Abort");
}

bool MacroSetManager::EditMacroSet(MacroTexts& macros) const {
  int place = 0;
  while (true) {
    DrawSet(macros);
    switch (const Key key = EditMacro(macros, place)) {
      case Key::kF10:
      case Key::kEsc:
        return key == Key::kF10;
      case Key::kF6:
      case Key::kF9:
        // This replaces the texts of keys that are not shown as well.
        macros = key == Key::kF6 ? g_terminal_config.Macros : MacroTexts{};
        place = 0;
        break;
      case Key::kTab:
      case Key::kShiftTab:
        place = Opposite(place);
        break;
      default:
        // Up adds one row less than a full turn, which is a step back; the other keys step
        // forward. The move wraps inside its half: with ten rows, Up at place 10 gives 10 +
        // RowOf(19) = 19.
        place = TopOfHalf(place) + RowOf(place + (key == Key::kUp ? KeyRows() - 1 : 1));
    }
  }
}

Key MacroSetManager::EditMacro(MacroTexts& macros, int place) const {
  using enum EditFlag;
  std::string& macro = macros[MacroAt(place)];
  const EditResult typed = EditLine({.Column = ColumnOnScreen(LabelColumn(place) + kLabelWidth),
                                     .Row = RowOnScreen(RowOfKey(place)),
                                     .MaxLen = KeyMacroSet::kMacroLength,
                                     .Options = kFormField | kTabKeys | kArrowKeys | kEscCancels,
                                     .EndKeys = {Key::kF6, Key::kF9, Key::kF10}},
                                    macro);
  // Stored before the caller looks at the key, so moving to another macro keeps what was typed.
  macro = typed.Text;
  return typed.ExitKey;
}

class MacroKeyList : public PickList {
 public:
  MacroKeyList() : PickList(CentredArea(2 * kHalfWidth + 1, KeyRows()), Places(), {.ItemWidth = kHalfWidth}) {
    SetHeader(HeaderPlace::kTopLeft, FrameTitle("Shift"));
    SetHeader(HeaderPlace::kTopRight, FrameTitle("Ctrl"));
  }

  // The text of the macro chosen; empty for none.
  std::string Run();

 private:
  static const std::string& Macro(int place) { return g_terminal.MacroSet[MacroAt(place)]; }
  // The macro of a Shift or Ctrl function key that the list shows; empty for any other command.
  static std::string MacroOfCommand(Command command);

  // The divider takes the first cell of the right half.
  PickItem Item(int item) const override {
    return {CharString(' ', 1 + HalfOf(item)) + LineOf(g_terminal.MacroSet, item), Macro(item).empty()};
  }
  void Update() override {
    Draw();
    DrawDivider(*this, 1, Height());
  }
  void Move(Command command);
};

std::string MacroKeyList::Run() {
  while (true) {
    const Command command = Process();
    if (LeavesList(command)) return {};
    switch (command) {
      case Command::kSelect:
        return Macro(Choice());
      case Command::kOsShell:
        TerminalOsShell();
        break;
      default:
        // A function key with a macro ends the list at once; with an empty one it falls through to
        // Move, which ignores it.
        if (std::string macro = MacroOfCommand(command); !macro.empty()) return macro;
        Move(command);
    }
  }
}

// Relies on the commands from kShiftF1 on being numbered without gaps, first the Shift keys and
// then the Ctrl keys. The range is tested before the set is indexed, and with ten rows a key in
// row 10 or beyond is turned down.
std::string MacroKeyList::MacroOfCommand(Command command) {
  const int macro = static_cast<int>(command) - static_cast<int>(Command::kShiftF1);
  const bool listed = macro >= 0 && macro < 2 * kMacrosPerModifier && macro % kMacrosPerModifier < KeyRows();
  return listed ? g_terminal.MacroSet[static_cast<size_t>(macro)] : std::string();
}

void MacroKeyList::Move(Command command) {
  if (command == Command::kLeftKey || command == Command::kRightKey) SetChoice(Opposite(Choice()));
  if (command == Command::kHome) SetChoice(TopOfHalf(Choice()));
  if (command != Command::kEnd) return;
  // End goes to the last key of the half that has a macro, but never above the bar: at row 4 with
  // only empty macros below it, the bar stays.
  int last = TopOfHalf(Choice()) + KeyRows() - 1;
  while (last > Choice() && Macro(last).empty()) --last;
  SetChoice(last);
}

}  // namespace

void ManageMacroSets() {
  const std::optional<uint16_t> chosen =
      MacroSetManager("Macro management", RecordManager::kAllCommands).Choose(g_terminal.MacroSetNumber);
  if (chosen) LoadMacroSet(*chosen);
}

std::optional<uint16_t> SelectMacroSet(uint16_t current) {
  // A size that cannot be read counts as 0, so a missing file gives the same message as an empty
  // one.
  if (KesGetFileSize(SystemFile(kMacroSetFileName)).value_or(0) == 0) {
    ShowBriefMessage("No keyboard macro sets defined");
    return std::nullopt;
  }
  return MacroSetManager("Macro set selection", "Enter-Select  F5-Find  F6-Default").Choose(current);
}

void PickAndSendMacro() {
  // Keys typed ahead must not pick a macro before the list is seen.
  FlushKeys();
  const std::string macro = MacroKeyList().Run();
  ComSendEscaped(macro, g_terminal.ProfilePassword);
}

}  // namespace qx
