#pragma once

#include "foundation/process/hook.h"

namespace qx {

// Where the dialogs of the two programs differ.
struct DialogProfile {
  // Pop-ups, message boxes and choice dialogs close by themselves after their time; off in the nodelist manager.
  bool BoxesTimeOut = true;
  // Alt-Z in an input field runs the OS shell.
  bool EditShellKeyEnabled = false;
};

inline DialogProfile g_dialog_profile;

// Runs the program's OS shell from inside a dialog (Alt-Z) and puts the screen back afterwards.
inline Hook<void()> g_os_shell_hotkey{"OS shell from a dialog"};

inline void OsShellHotkey() { g_os_shell_hotkey(); }

}  // namespace qx
