/*
 * Gives dialog boxes their own key wait and cuts texts to the screen width.
 */
#include "foundation/dialogs/box_support.h"

#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/strings.h"

namespace qx {

BoxKeyWait::BoxKeyWait(int timeout_tenths) {
  // The member saved_ is built before this body runs, so it holds the settings from before.
  SetKeyTimeout(g_program.IsMailer() ? timeout_tenths : 0);
  if (g_main_screen.MainScreenDrawn && !g_program.TerminalModeActive) SetKeyIdleHook(ClockIdleHook);
}

std::string FitToBox(std::string_view text) {
  constexpr int kMargins = 10;
  // An 80-column screen leaves 70.
  const int room = ScreenColumns() - kMargins;
  return CutText(AbbreviatePath(text, room), static_cast<size_t>(room));
}

}  // namespace qx
