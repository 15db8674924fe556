/*
 * Beeps fixed tone sequences: two tones of 20 ms for the bell, whatever the configuration says,
 * and seven of 50 ms after a transfer.
 */
#include "terminal/state/terminal_sounds.h"

#include "platform/screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {

void TerminalBell() {
  constexpr int kToneMs = 20;
  for (const int hertz : {250, 400}) Beep(hertz, kToneMs);
}

void TransferDoneAlert() {
  if (!TerminalHas(TerminalFlag::kAlertSound)) return;
  constexpr int kToneMs = 50;
  for (const int hertz : {600, 400, 400, 400, 400, 400, 600}) Beep(hertz, kToneMs);
}

}  // namespace qx
