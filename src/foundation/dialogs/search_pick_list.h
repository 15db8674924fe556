#pragma once

#include <string_view>

#include "toolkit/pick_list.h"

namespace qx {

// The base of the programs' lists: a pick list with type-ahead, whose text shows at the left of the bottom frame line
// unless the options name another place.
class SearchPickList : public PickList {
 public:
  SearchPickList(const Rect& interior, int count, const PickOptions& options = {},
                 const WindowStyle& style = g_window_style);

  // To the next item that matches the type-ahead text; beeps when there is none.
  void MoveToMatch();
  void SearchBackspace();
  // Presets the type-ahead text and leaves the bar where it is. A blank text changes nothing.
  void SetSearchText(std::string_view text);
};

// Whether `command` leaves a list without a choice: Esc, a failed keyboard, or Alt-Q, which is put back first so that
// every screen behind the list leaves too.
bool LeavesList(Command command);

enum class MouseUse : bool { kOff, kOn };

// Once at start-up: opens the mouse, binds the programs' keys (`Command::kF1` and up) in `g_pick_commands`, and makes
// it wait with `WaitKey`, so that idle hook, time-out and port watch work in every list.
void SetupPickCommands(MouseUse mouse);

}  // namespace qx
