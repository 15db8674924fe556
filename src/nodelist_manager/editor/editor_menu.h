// The editor's menu bar. For a read-only text the items that would change it cannot be chosen.
#pragma once

#include "toolkit/command_processor.h"

namespace qx {

void EditorMenuBarDraw(bool read_only);

// Opens the menu of `key` and returns the editor command chosen, or `Command::kNone`. A keyword of the Macros menu is
// left waiting as typed keys.
Command RunEditorMenu(bool read_only, Key key);

}  // namespace qx
