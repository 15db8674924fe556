#pragma once

#include "console/menu/console_menus.h"

namespace qx {

// Carries out a menu item that is no setting. The menu is off the screen by now.
void RunConsoleCommand(MenuTopic topic);

}  // namespace qx
