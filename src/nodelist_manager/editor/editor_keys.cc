/*
 * Binds keys to the editor's commands and feeds text in as if it were typed. The table mixes two
 * kinds of entry: plain commands for the text editor and `EditorAction` values that are handed
 * back to the program. The key reader works with the table to end the editor when there is no
 * keyboard.
 */
#include "nodelist_manager/editor/editor_keys.h"

#include "foundation/input/keyboard.h"

namespace qx {
namespace {

// Longer text is cut off at the end, not refused.
constexpr size_t kMaxStuffedKeys = 15;

// Several keys may share a command, as the four menu keys do; the program then looks at the last
// key to tell them apart. An entry with a third field is a sequence of two keys.
KeyTable EditorKeys() {
  return {
      {Key::kAltF, CommandOf(EditorAction::kMenu)},
      {Key::kAltE, CommandOf(EditorAction::kMenu)},
      {Key::kAltS, CommandOf(EditorAction::kMenu)},
      {Key::kAltM, CommandOf(EditorAction::kMenu)},
      {Key::kAltH, CommandOf(EditorAction::kHelpMenu)},
      {Key::kMouseLeftRight, CommandOf(EditorAction::kHelpMenu)},
      {Key::kMouseCentre, CommandOf(EditorAction::kHelpMenu)},
      {Key::kF1, CommandOf(EditorAction::kKeyboardHelp)},
      {Key::kAltZ, CommandOf(EditorAction::kOsShell)},
      {Key::kAltQ, CommandOf(EditorAction::kExitProgram)},
      {Key::kCtrlS, Command::kQuit},
      {Key::kCtrlZ, Command::kQuit},
      {Key::kNone, Command::kError},

      {Key::kF2, Command::kSaveText},
      {Key::kCtrlF2, CommandOf(EditorAction::kSaveAs)},
      {Key::kF3, CommandOf(EditorAction::kOpenFile)},
      {Key::kAltF5, CommandOf(EditorAction::kSearch)},
      {Key::kAltF6, CommandOf(EditorAction::kReplace)},

      {Key::kF7, Command::kBlockBegin},
      {Key::kF8, Command::kBlockEnd},
      {Key::kF9, Command::kBlockToggle},
      {Key::kAltF7, Command::kBlockWord},
      {Key::kShiftF7, Command::kBlockCopy},
      {Key::kAltF8, Command::kBlockMove},
      {Key::kShiftF8, Command::kBlockDelete},
      {Key::kShiftF9, Command::kBlockIndent},
      {Key::kAltF9, Command::kBlockUnindent},
      {Key::kShiftF2, Command::kBlockWrite},
      {Key::kAltF2, CommandOf(EditorAction::kReadBlock)},

      {Key::kLeft, Command::kLeft},
      {Key::kRight, Command::kRight},
      {Key::kUp, Command::kUp},
      {Key::kDown, Command::kDown},
      {Key::kCtrlLeft, Command::kWordLeft},
      {Key::kCtrlRight, Command::kWordRight},
      {Key::kHome, Command::kFirst},
      {Key::kEnd, Command::kLast},
      {Key::kPgUp, Command::kPageUp},
      {Key::kPgDn, Command::kPageDown},
      {Key::kCtrlHome, Command::kTopOfPage},
      {Key::kCtrlPgUp, Command::kTopOfText},
      {Key::kCtrlPgDn, Command::kEndOfText},
      {Key::kCtrlG, CommandOf(EditorAction::kGoToLine)},
      {Key::kMouseLeft, Command::kMouse},

      {Key::kEnter, Command::kSelect},
      {Key::kCtrlEnter, Command::kInsertLine},
      {Key::kTab, CommandOf(EditorAction::kTabOrReadBlock)},
      {Key::kIns, Command::kToggleInsert},
      {Key::kCtrlC, Command::kCentreLine},
      {Key::kBackspace, Command::kDeleteLeft},
      {Key::kCtrlBackspace, Command::kDeleteLeft},
      {Key::kDel, Command::kDeleteCharacter},
      {Key::kCtrlW, Command::kDeleteWord},
      {Key::kCtrlEnd, Command::kDeleteToLineEnd},
      {Key::kCtrlY, Command::kDeleteLine},

      // Reserved: the first key waits for the second, and nothing happens.
      {Key::kCtrlO, Command::kNone, Key::kCtrlU},
      {Key::kCtrlO, Command::kNone, Key::kCtrlV},
      {Key::kCtrlQ, Command::kNone, Key::kCtrlL},
      {Key::kCtrlQ, Command::kNone, Key::kCtrlP},
  };
}

// Without a keyboard, Esc does not come from an operator. It is turned into `kNone`, which the
// table maps to `kError`, and the editor ends. Passed on as Esc, which has no entry in the table,
// it could not end the loop. With a keyboard, Esc goes through unchanged, and each key carries the
// mouse position for commands such as `kMouse`.
KeyEvent ReadEditorKey() {
  const Key key = GetKey();
  if (key == Key::kEsc && !HasKeyboard()) return {Key::kNone};
  const MousePosition mouse = GetMousePosition();
  return {key, mouse.Column, mouse.Row};
}

}  // namespace

CommandProcessor MakeEditorCommands() {
  CommandProcessor commands(EditorKeys());
  commands.SetKeyReader(ReadEditorKey);
  return commands;
}

void StuffKeyText(std::string_view text) {
  // Pushed from the last character to the first, because a pushed key is read before those already
  // waiting: for "ABC" the pushes are C, B, A, and the editor reads A, B, C. Empty text pushes
  // nothing.
  for (text = text.substr(0, kMaxStuffedKeys); !text.empty(); text.remove_suffix(1)) {
    PushKeyWord(KeyOfChar(text.back()));
  }
}

}  // namespace qx
