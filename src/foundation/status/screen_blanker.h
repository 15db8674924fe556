#pragma once

#include "foundation/time/deadline.h"
#include "platform/screen.h"

// Blanking changes only colours: texts stay in place, and new ones are written black on black.

namespace qx {

// Black on black.
inline constexpr Attribute kBlankedAttribute = 0x00;

struct BlankerState {
  bool ScreenBlanked = false;
  // When the idle step blanks the screen. Off means that it is to start the wait anew.
  Deadline BlankDeadline;
};

// Written by: foundation/status, session/loop.
inline BlankerState g_blanker;

// Each does nothing when the screen is already so.
void BlankScreen();
void UnblankScreen();

// Something has happened: unblanks the screen, or starts the wait for blanking anew.
void WakeScreen();

}  // namespace qx
