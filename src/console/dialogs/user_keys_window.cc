#include "console/dialogs/user_keys_window.h"

#include <optional>
#include <string>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "console/programs/user_keys.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/sounds.h"
#include "foundation/process/scoped.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr int kPlainKeyboardKeys = 10;
constexpr int kPlainColumn = 2;
constexpr int kShiftedColumn = 35;
constexpr int kLabelIndent = 4;
constexpr size_t kMaxLabelLength = 28;

void WriteKey(const Pane& window, UserKeyId key) {
  const int column = key.Shifted ? kShiftedColumn : kPlainColumn;
  const int row = key.Number + 1;
  window.Write(column, row, "F" + std::to_string(key.Number));
  window.Write(column + kLabelIndent, row, CutText(ExpandMacros(key.Setup().Label), kMaxLabelLength),
               window.Colours().Highlight());
}

bool IsForMainLoop(Key key) {
  const std::optional<UserKeyId> user_key = UserKeyOf(key);
  return user_key ? !user_key->Setup().Command.empty() : key == Key::kAltQ || key == Key::kAltZ;
}

void AwaitUserKey() {
  Deadline timeout = SetDeadline(kConsoleTimeoutTenths);
  while (true) {
    UpdateClockDisplay();
    if (KeyAvailable()) {
      if (IsForMainLoop(PeekKeyWord()) || MouseAsKey(GetKey()) == Key::kEsc) return;
      ErrorBeep();
      timeout = SetDeadline(kConsoleTimeoutTenths);
    } else if (DeadlinePassed(timeout) || ComCharReady() || g_pending.AnyScanPending()) {
      return;
    }
    GiveTimeSlice();
  }
}

}  // namespace

void UserKeysWindow() {
  const int count = g_system.Has(DisplayOption::kEnhancedKeyboard) ? kFunctionKeyCount : kPlainKeyboardKeys;
  DialogWindow window({9, CentreRow() - count / 2, 72, CentreRow() + count / 2 + 1}, {}, {{"Esc", "Exit"}});
  window.SetHeader(HeaderPlace::kTopRight, FrameTitle("Shift"));
  for (int number = 1; number <= count; ++number) {
    WriteKey(window, {.Number = number});
    WriteKey(window, {.Number = number, .Shifted = true});
  }
  const ScopedValue no_countdown(g_clock_state.CountdownSuppressed, true);
  AwaitUserKey();
}

}  // namespace qx
