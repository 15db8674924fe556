#pragma once

#include <optional>

#include "toolkit/command_processor.h"
#include "toolkit/window.h"

namespace qx {

// A window that is worked with keys: the base of the lists and of the text editor.
class CommandWindow : public Window {
 public:
  explicit CommandWindow(const Rect& interior, CommandProcessor& commands = g_pick_commands,
                         const WindowStyle& style = g_window_style)
      : Window(interior, style), commands_(commands) {}

  // Shows the window and carries out commands until one is the caller's business; returns that one. The window
  // stays on the screen.
  Command Process();

  CommandProcessor& Commands() const { return commands_; }

 protected:
  // Brings the contents up to date; runs before every wait for a key.
  virtual void Update() = 0;
  // Carries out one command; returns the exit command, or none to go on.
  virtual std::optional<Command> Step(Command command) = 0;

 private:
  CommandProcessor& commands_;
};

}  // namespace qx
