/*
 * Asks for a number from 0 to 255 and passes it on as the operator's exit; Esc gives an empty
 * optional, and the dialog returns without ending anything.
 */
#include "console/dialogs/exit_dialog.h"

#include <optional>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/numbers.h"
#include "startup/exit.h"

namespace qx {
namespace {

std::optional<uint8_t> AskForErrorlevel() {
  const DialogWindow window(AroundCentre(12, 1, 1), "Console exit");
  window.Write(2, 2, "Errorlevel (0-255):");
  EditField field = window.FieldAt(22, 2, 3);
  field.Allowed = kDigits;

  EditResult input;
  while (true) {
    // Set for each attempt, so a rejected number gives the operator the full time again.
    SetKeyTimeout(kConsoleTimeoutTenths);
    input = EditLine(field, input.Text);
    if (input.Cancelled()) return std::nullopt;
    const std::optional<int32_t> number = ParseInteger(input.Text);
    // The field takes only digits, so just the upper bound is tested: 255 is returned, while 256
    // is asked for again with the typed text still in the field.
    if (number && *number <= UINT8_MAX) return static_cast<uint8_t>(*number);
  }
}

}  // namespace

void ConsoleExitDialog() {
  if (const std::optional<uint8_t> errorlevel = AskForErrorlevel()) ExitWithReason(OperatorExit(*errorlevel));
}

}  // namespace qx
