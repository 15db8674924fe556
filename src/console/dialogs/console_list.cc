/*
 * NextCommand arms a fresh wait, reads a command, lets Intercept see it first, and hands back only
 * what the screen itself must deal with.
 */
#include "console/dialogs/console_list.h"

#include "console/dialogs/console_screen.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/search_pick_list.h"
#include "foundation/input/keyboard.h"

namespace qx {

void ConsoleList::BeginKeyWait() const { BeginConsoleKeyWait(); }

std::optional<Command> ConsoleList::NextCommand() {
  while (true) {
    BeginKeyWait();
    const Command command = Intercept(ProcessWithPageKeys());
    // Tested after Intercept, so a command that Intercept puts in place of another can close the
    // list too.
    if (LeavesList(command)) return std::nullopt;
    switch (command) {
      case Command::kNone:
        break;
      case Command::kBackspace:
        SearchBackspace();
        break;
      case Command::kOsShell:
        OsShellHotkey();
        break;
      default:
        return command;
    }
  }
}

}  // namespace qx
