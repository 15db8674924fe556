/*
 * Carries out the menu items that change a setting in place. ChangeSetting alters the value in
 * g_terminal, in the configuration flags or in the keyboard's lock state, and then calls whatever
 * must follow: the port for line settings, the emulation or the translation tables for those two.
 * Actions that are not settings fall through without effect.
 */
#include "terminal/ui/setting_changes.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/input/keyboard.h"
#include "line/port/port.h"
#include "terminal/state/line_settings.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

using enum TerminalAction;

void Toggle(bool& setting) { setting = !setting; }

void StepRate() {
  if (g_port.ComRateLocked) return;
  // Steps from the rate the port runs at, which may differ from the one last set here.
  g_terminal.Line.Rate = NextRate(g_port.ComCurrentRate);
  ComSetLine({.Rate = g_terminal.Line.Rate});
}

void ToggleInteractiveEmsi() {
  // Turning the flag off is always possible; turning it on needs a named default profile.
  if (TerminalHas(TerminalFlag::kInteractiveEmsi) || !g_terminal_config.DefaultProfile.Name.empty()) {
    g_terminal_config.TerminalFlags.Toggle(TerminalFlag::kInteractiveEmsi);
  } else {
    ShowBriefMessage("No default profile defined");
  }
}

}  // namespace

void ChangeSetting(TerminalAction setting) {
  LineSettings& line = g_terminal.Line;
  switch (setting) {
    case kBps:
      return StepRate();
    case kDataBits:
      // 8 becomes 7, and any other value becomes 8. Stop bits work the same way around 1.
      line.DataBits = line.DataBits == 8 ? 7 : 8;
      return ApplyLineFormat();
    case kParity:
      line.Parity = NextParity(line.Parity);
      return ApplyLineFormat();
    case kStopBits:
      line.StopBits = line.StopBits == 1 ? 2 : 1;
      return ApplyLineFormat();
    case kWraparound:
      return Toggle(g_terminal.Wraparound);
    case kCrExpansion:
      return Toggle(g_terminal.CrExpansion);
    case kLocalEcho:
      return Toggle(g_terminal.LocalEcho);
    case kEmulation:
      g_terminal.Emulation = NextEmulation(g_terminal.Emulation);
      return ResetEmulation();
    case kHexDump:
      return Toggle(g_terminal.HexDump);
    case kTranslation:
      g_terminal.Translation = NextTranslation(g_terminal.Translation);
      return BuildTranslationTables();
    case kAutoZmodem:
      return g_terminal_config.TerminalFlags.Toggle(TerminalFlag::kAutoZmodem);
    case kAvatarZero:
      // The flag is stored as "off" while the menu shows "allow", so setting it makes the menu say
      // no. The form feed flag is inverted likewise.
      return Toggle(g_terminal.AvatarZeroOff);
    case kClearOnFormFeed:
      return g_terminal_config.TerminalFlags.Toggle(TerminalFlag::kNoClearOnFormFeed);
    case kInteractiveEmsi:
      return ToggleInteractiveEmsi();
    case kRawMode:
      // The keyboard's own lock state is the setting; no copy is kept in g_terminal.
      return ToggleLockKeys(LockKey::kScrollLock);
    case kNumericalKeypad:
      return ToggleLockKeys(LockKey::kNumLock);
    case kCursorKeyMode:
      return Toggle(g_terminal.CursorKeyMode);
    default:
      return;
  }
}

}  // namespace qx
