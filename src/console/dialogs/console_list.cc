#include "console/dialogs/console_list.h"

#include "console/dialogs/console_screen.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/keyboard.h"

namespace qx {

void ConsoleList::BeginKeyWait() const { BeginConsoleKeyWait(); }

std::optional<Command> ConsoleList::NextCommand() {
  while (true) {
    BeginKeyWait();
    switch (const Command command = Intercept(ProcessWithPageKeys())) {
      case Command::kNone:
        break;
      case Command::kBackspace:
        SearchBackspace();
        break;
      case Command::kOsShell:
        OsShellHotkey();
        break;
      case Command::kAltQ:
        PushKeyWord(Key::kAltQ);
        return std::nullopt;
      case Command::kQuit:
      case Command::kError:
        return std::nullopt;
      default:
        return command;
    }
  }
}

}  // namespace qx
