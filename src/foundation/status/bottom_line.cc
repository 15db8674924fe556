// Apart from the rest of the main screen, because the keyboard lock draws it in both programs.

#include "foundation/input/keyboard_lock.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"

namespace qx {

void ShowKeyboardLockLine() {
  if (!g_main_screen.BottomLineEnabled || SessionWindowOpen()) return;
  const bool locked = KeyboardLocked();
  const std::string_view text = locked ? "Keyboard locked - enter password to restore" : "Press Alt-H for help";
  const Attribute colour = ColourOf(locked ? MainColour::kDialogFrame : MainColour::kText);
  Window::DrawBehindAll([&] { WriteText(1, ScreenRows(), PadRight(text, kMainScreenColumns), colour); });
}

}  // namespace qx
