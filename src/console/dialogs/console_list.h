#pragma once

#include <optional>

#include "foundation/dialogs/search_pick_list.h"

namespace qx {

// A list of a console screen, with the keys that all of them have: Home, End, Backspace, Alt-Z, Esc and Alt-Q.
class ConsoleList : public SearchPickList {
 public:
  using SearchPickList::SearchPickList;

  // Works the list until a key that is the screen's own business; none when the screen is to close. An Alt-Q is then
  // left waiting for the caller.
  std::optional<Command> NextCommand();

 protected:
  // Arranges the wait for the next command; by default as BeginConsoleKeyWait does.
  virtual void BeginKeyWait() const;
  // May act on a command and return `Command::kNone`, or put another in its place.
  virtual Command Intercept(Command command) { return command; }
};

}  // namespace qx
