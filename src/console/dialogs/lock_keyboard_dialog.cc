/*
 * Reads a password twice in hidden fields and sets it as the keyboard lock's password once both
 * entries agree. Esc at either field ends the dialog without setting one.
 */
#include "console/dialogs/lock_keyboard_dialog.h"

#include <optional>
#include <string>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/macros.h"

namespace qx {
namespace {

constexpr int kFieldColumn = 12;
constexpr int kFieldLength = kMaxLockPasswordLength;
constexpr int kPasswordRow = 2;
constexpr int kConfirmRow = 3;

std::optional<std::string> AskForPassword() {
  const DialogWindow window(AroundCentre(13, 1, 2), "Lock keyboard");
  window.Write(2, kPasswordRow, "Password:");
  window.Write(3, kConfirmRow, "Confirm:");

  EditResult first;
  while (true) {
    SetKeyTimeout(kConsoleTimeoutTenths);
    // After a mismatch the previous entry is offered again, so that Enter can keep it and only the
    // confirmation has to be retyped.
    first = EditLine(window.FieldAt(kFieldColumn, kPasswordRow, kFieldLength, EditFlag::kHidden), first.Text);
    if (first.Cancelled()) return std::nullopt;
    // An empty password is not accepted; the field is just asked for again.
    if (first.Text.empty()) continue;

    const EditResult second = EditLine(window.FieldAt(kFieldColumn, kConfirmRow, kFieldLength, EditFlag::kHidden), {});
    if (second.Cancelled()) return std::nullopt;
    // Both sides are expanded before they are compared, so a macro matches its own text typed out
    // in full. The expanded form is what gets set.
    if (ExpandMacros(first.Text) == ExpandMacros(second.Text)) return ExpandMacros(first.Text);
    // An empty confirmation goes back to the first field without a message, which gives a way to
    // correct the password itself.
    if (!second.Text.empty()) ShowBriefMessage("Passwords do not match");
    window.WriteField(kFieldColumn, kConfirmRow, kFieldLength, {});
  }
}

}  // namespace

void LockKeyboardDialog() {
  const SavedKeyWait key_wait;
  SetKeyWaitPortWatch(true);
  if (const std::optional<std::string> password = AskForPassword()) SetKeyboardLockPassword(*password);
  // Shown after Esc as well, not only after a new password.
  ShowKeyboardLockLine();
}

}  // namespace qx
