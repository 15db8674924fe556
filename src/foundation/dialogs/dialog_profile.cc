/*
 * Passes the shell key of a dialog to the program's hook.
 */
#include "foundation/dialogs/dialog_profile.h"

namespace qx {

Hook<void()> g_os_shell_hotkey{"OS shell from a dialog"};

void OsShellHotkey() { g_os_shell_hotkey(); }

}  // namespace qx
