#pragma once

#include "foundation/process/hook.h"

namespace qx {

// What a program allows in its dialogs.
struct DialogProfile {
  // Alt-Z in an input field runs the OS shell.
  bool EditShellKeyEnabled = false;
};

// Written by: programs/qx2, programs/qxnc2, session/loop, startup.
inline DialogProfile g_dialog_profile;

// Runs the program's OS shell from inside a dialog (Alt-Z) and puts the screen back afterwards.
// Written by: programs/qx2, programs/qxnc2.
extern Hook<void()> g_os_shell_hotkey;

void OsShellHotkey();

}  // namespace qx
