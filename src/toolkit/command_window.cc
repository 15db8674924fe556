#include "toolkit/command_window.h"

namespace qx {

Command CommandWindow::Process() {
  Show();
  while (true) {
    Update();
    if (const std::optional<Command> exit = Step(commands_.Next())) {
      // The last command may itself have moved something.
      Update();
      return *exit;
    }
  }
}

}  // namespace qx
