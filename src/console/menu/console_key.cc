/*
 * Decides what a key typed at the waiting mailer does. User keys come first; other keys are
 * offered to the menu bar, where settings are toggled in place and a command closes the bar and is
 * then run.
 */
#include "console/menu/console_key.h"

#include <optional>

#include "console/dialogs/console_screen.h"
#include "console/menu/console_commands.h"
#include "console/menu/console_menus.h"
#include "console/menu/profile_settings.h"
#include "console/programs/user_keys.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/main_screen.h"
#include "startup/event_settings.h"

namespace qx {
namespace {

// Help has no menu of its own; HandleConsoleKey turns these keys into Alt-P, which opens
// "Programs".
bool AsksForHelp(Key key) { return key == Key::kAltH || key == Key::kMouseCentre || key == Key::kMouseLeftRight; }

// Settings are toggled on the way; none when the menu was closed without a command.
std::optional<MenuTopic> ChooseCommand(MenuBar& bar) {
  g_clock_state.ChimeSuppressed = true;
  SetKeyIdleHook(ClockIdleHook);
  while (true) {
    // Set anew on each round, because toggling "Answer" changes whether the port has to be
    // watched.
    SetKeyWaitPortWatch(AnsweringAllowed());
    SetKeyTimeout(kConsoleTimeoutTenths);
    const std::optional<int> id = bar.Run();
    if (!id) return std::nullopt;
    const auto topic = static_cast<MenuTopic>(*id);
    if (!IsSetting(topic)) return topic;
    ToggleSetting(topic);
  }
}

}  // namespace

bool HandleConsoleKey(Key key) {
  if (KeyboardLocked()) return false;
  if (const std::optional<UserKeyId> user_key = UserKeyOf(key)) return RunUserKey(*user_key);

  MenuBar bar(ConsoleMenus(), ConsoleMenuStyle());
  // A key the bar has no use for leaves here, before any hook is set, so there is nothing to undo.
  if (!bar.Start(AsksForHelp(key) ? Key::kAltP : key)) return false;
  const std::optional<MenuTopic> command = ChooseCommand(bar);
  bar.Close();
  // The clock hook and the port watch end before the command runs, as its dialogs do their own
  // waiting.
  SetKeyIdleHook(NoIdleWork);
  SetKeyWaitPortWatch(false);

  if (command) RunConsoleCommand(*command);
  DrawMainTitleLine();
  ForceClockRefresh();
  return true;
}

}  // namespace qx
