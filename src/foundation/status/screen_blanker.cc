#include "foundation/status/screen_blanker.h"

#include "foundation/status/main_screen.h"

namespace qx {

void BlankScreen() {
  if (g_blanker.ScreenBlanked) return;
  g_blanker = {.ScreenBlanked = true, .BlankDeadline = kDeadlineOff};
  RecolourArea(WholeScreen(), kBlankedAttribute);
  SetCursorShape(CursorShape::kHidden);
}

void UnblankScreen() {
  if (!g_blanker.ScreenBlanked) return;
  g_blanker = {.ScreenBlanked = false, .BlankDeadline = kDeadlineOff};
  RedrawMainScreenStatus();
  SetCursorShape(CursorShape::kNormal);
}

void WakeScreen() {
  UnblankScreen();
  g_blanker.BlankDeadline = kDeadlineOff;
}

}  // namespace qx
