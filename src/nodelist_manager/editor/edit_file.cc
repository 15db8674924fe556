/*
 * Runs one editing session, from loading the text until the operator leaves. The window's command
 * loop handles ordinary editing itself and returns the commands that need the program; these open
 * menus, dialogs and searches, or end the session. A menu choice is injected into the same command
 * processor, so it takes the same path as a typed key.
 */
#include "nodelist_manager/editor/edit_file.h"

#include <algorithm>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/files/paths.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "nodelist_manager/editor/editor_dialogs.h"
#include "nodelist_manager/editor/editor_keys.h"
#include "nodelist_manager/editor/editor_menu.h"
#include "nodelist_manager/editor/editor_window.h"
#include "nodelist_manager/editor/search_replace.h"
#include "nodelist_manager/manager_state.h"

namespace qx {
namespace {

constexpr std::string_view kHint = "Press <CtrlS> to save/exit editing";

class EditorRun {
 public:
  void Run(std::string_view name);

 private:
  void Carry(EditorAction action);
  void OpenMenu(Key key) { commands_.Inject(RunEditorMenu(window_.Text().ReadOnly(), key)); }
  void GoToLine();

  // The order of these members matters: the window is built on the command processor and the
  // search on the window, and they are destroyed in reverse, the saved screen last.
  SavedScreen screen_;
  CommandProcessor commands_ = MakeEditorCommands();
  EditorWindow window_{commands_};
  SearchReplace search_{window_};
};

void EditorRun::Run(std::string_view name) {
  WriteText(1, ScreenRows(), PadRight(kHint, ScreenColumns()), kNormalAttribute);
  // A file that cannot be edited whole is not edited at all.
  if (!window_.LoadFile(name)) return;
  while (true) {
    const Command command = window_.Process();
    // Sent when no key can ever come; asking about unsaved changes would then be useless, so the
    // session ends without `CloseCheck`.
    if (command == Command::kError) return;
    const bool exit_program = command == CommandOf(EditorAction::kExitProgram);
    if (command != Command::kQuit && !exit_program) {
      // If the operator cancels the close, the loop simply goes on.
      Carry(static_cast<EditorAction>(command));
    } else if (window_.CloseCheck("Exit")) {
      // The key has been used up here, so it is put back for the caller to see.
      if (exit_program && !g_manager.BatchMode()) PushKeyWord(Key::kAltQ);
      return;
    }
  }
}

void EditorRun::Carry(EditorAction action) {
  const Key key = commands_.LastKey().Word;
  switch (action) {
    case EditorAction::kMenu:
      return OpenMenu(key);
    case EditorAction::kHelpMenu:
      // Mouse buttons also lead here, so the menu gets Alt-H instead of the key that was pressed.
      return OpenMenu(Key::kAltH);
    case EditorAction::kNewFile:
      return window_.NewFile();
    case EditorAction::kOpenFile:
      return window_.OpenFile();
    case EditorAction::kSaveAs:
      return window_.SaveAs();
    case EditorAction::kReadBlock:
      return window_.ReadBlock();
    case EditorAction::kTabOrReadBlock:
      return key == Key::kTab ? commands_.Inject(Command::kNextTabStop) : window_.ReadBlock();
    case EditorAction::kSearch:
      return search_.Search();
    case EditorAction::kReplace:
      return search_.Replace();
    case EditorAction::kGoToLine:
      return GoToLine();
    case EditorAction::kTypeFileName:
      return StuffKeyText(UpperCaseStr(FileNamePart(window_.FileName())));
    case EditorAction::kTypeDate:
      return StuffKeyText(LogDateText(SnapshotNow()));
    case EditorAction::kKeyboardHelp:
      return EditorKeyboardHelp();
    case EditorAction::kOsShell:
      return OsShellHotkey();
    // `Run` deals with this one before it gets here.
    case EditorAction::kExitProgram:
      return;
  }
}

void EditorRun::GoToLine() {
  if (const std::optional<int> number = AskLineNumber()) {
    // Lines are typed from 1 but counted from 0: 12 moves to index 11, and 0 is raised to 1 and
    // moves to the first line.
    window_.Text().MoveTo({static_cast<size_t>(std::max(*number, 1) - 1), 0});
  }
}

}  // namespace

void EditFile(std::string_view name) { EditorRun().Run(name); }

}  // namespace qx
