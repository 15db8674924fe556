/*
 * Adds type-ahead searching to the toolkit's pick list and sets up the command table the lists
 * share. The constructor adjusts the options before PickList sees them, and the search methods
 * hand their text to ChangeSearch. SetupPickCommands fills g_pick_commands and installs
 * WaitKeyEvent as its reader, so it has to run before a list that relies on these keys.
 */
#include "foundation/dialogs/search_pick_list.h"

#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kFunctionKeys = 12;

PickOptions WithTypeAhead(PickOptions options) {
  // Only defaults are replaced: a caller who chose another kind of typing or a header place keeps
  // it.
  if (options.Typing == TypedKeys::kIgnored) options.Typing = TypedKeys::kTypeAhead;
  if (!options.SearchHeader) options.SearchHeader = HeaderPlace::kBottomLeft;
  return options;
}

void BindFunctionKeys(KeyTable& keys, KeyModifier modifier, Command first) {
  for (int offset = 0; offset < kFunctionKeys; ++offset) {
    // Needs twelve consecutive Command values from `first` on, in key order: with kShiftF1, offset
    // 2 binds Shift-F3 to the value two after kShiftF1.
    keys.Bind({FunctionKey(offset + 1, modifier), static_cast<Command>(static_cast<int>(first) + offset)});
  }
}

KeyEvent WaitKeyEvent() {
  const Key key = WaitKey();
  const MousePosition mouse = GetMousePosition();
  return {key, mouse.Column, mouse.Row};
}

}  // namespace

SearchPickList::SearchPickList(const Rect& interior, int count, const PickOptions& options, const WindowStyle& style)
    : PickList(interior, count, WithTypeAhead(options), style) {}

void SearchPickList::MoveToMatch() {
  // Starting below the bar lets repeated calls step from match to match instead of finding the
  // current item again.
  if (const std::optional<int> match = FindMatch(Choice() + 1)) {
    SetChoice(*match);
  } else {
    ErrorBeep();
  }
}

void SearchPickList::SearchBackspace() {
  // The test keeps size() - 1 from wrapping round on an empty text.
  if (!SearchText().empty()) ChangeSearch(CutText(SearchText(), SearchText().size() - 1));
}

void SearchPickList::SetSearchText(std::string_view text) {
  // Blanks go first, so that they use up none of kMaxSearchLength.
  const std::string search = CutText(UpperCaseStr(TrimText(text)), kMaxSearchLength);
  if (!search.empty()) ChangeSearch(search);
}

bool LeavesList(Command command) {
  // Each call with kAltQ puts the key back once more, so ask only once per command.
  if (command == Command::kAltQ) PushKeyWord(Key::kAltQ);
  return command == Command::kAltQ || command == Command::kQuit || command == Command::kError;
}

void SetupPickCommands(MouseUse mouse) {
  if (mouse == MouseUse::kOn) InitMouse();

  KeyTable& keys = g_pick_commands.Keys();
  BindFunctionKeys(keys, KeyModifier::kNone, Command::kF1);
  BindFunctionKeys(keys, KeyModifier::kShift, Command::kShiftF1);
  BindFunctionKeys(keys, KeyModifier::kCtrl, Command::kCtrlF1);
  const std::initializer_list<KeyBinding> bindings = {
      {Key::kLeft, Command::kLeftKey},
      {Key::kRight, Command::kRightKey},
      {KeyOfChar('-'), Command::kMinus},
      {KeyOfChar('+'), Command::kPlus},
      {Key::kBackspace, Command::kBackspace},
      {Key::kHome, Command::kHome},
      {Key::kEnd, Command::kEnd},
      {Key::kCtrlDown, Command::kCtrlDown},
      {Key::kCtrlUp, Command::kCtrlUp},
      {Key::kSpace, Command::kSpace},
      {Key::kDel, Command::kDel},
      {Key::kIns, Command::kIns},
      {Key::kTab, Command::kTab},
      {Key::kShiftTab, Command::kShiftTab},
      {Key::kCtrlLeft, Command::kCtrlLeft},
      {Key::kCtrlRight, Command::kCtrlRight},
      {Key::kAltZ, Command::kOsShell},
      {Key::kAltQ, Command::kAltQ},
  };
  for (const KeyBinding& binding : bindings) keys.Bind(binding);
  g_pick_commands.SetKeyReader(WaitKeyEvent);
}

}  // namespace qx
