/*
 * Edits two strings and sends them to the modem one after the other. They are kept in
 * g_transmit_strings and edited in place, so the next call starts from what the fields last
 * returned, even if nothing was sent.
 */
#include "console/dialogs/modem_transmit_dialog.h"

#include <array>
#include <string>

#include "console/dialogs/console_screen.h"
#include "console/dialogs/dialog_window.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/macros.h"
#include "line/modem/modem_commands.h"
#include "startup/config/mailer_setup.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kFieldColumn = 10;
constexpr int kFieldLength = 51;
constexpr int kFirstRow = 2;
constexpr int kSecondRow = 3;

using TransmitStrings = std::array<std::string, 2>;

TransmitStrings g_transmit_strings;

// Returns the key that ended the input.
Key EditString(const DialogWindow& window, int row, std::string& text) {
  // Set for each field, so that time spent on the first does not shorten the time for the second.
  SetKeyTimeout(kConsoleTimeoutTenths);
  const EditResult input =
      EditLine(window.FieldAt(kFieldColumn, row, kFieldLength, EditFlag::kFormField | EditFlag::kTabKeys), text);
  text = input.Text;
  return input.ExitKey;
}

bool EditStrings(TransmitStrings& strings) {
  const DialogWindow window(AroundCentre(30, 2, 3), "Modem transmit");
  window.Write(2, kFirstRow, "String:");
  window.Write(2, kSecondRow, "String:");
  // The second field is not opened until the first is left, so its text is drawn by hand to be
  // visible from the start.
  window.Write(kFieldColumn, kSecondRow, strings[1], window.Colours().Highlight());
  window.WriteMarked(2, 5,
                     Highlighted("|") + "=<CR>, " + Highlighted("v") + "=Lower DTR, " + Highlighted("^") +
                         "=Raise DTR, " + Highlighted("~") + "=1s Pause, " + Highlighted("`") + "=.5s Pause");

  // Any key but Esc leads from the first field to the second. There Enter sends and Esc gives up,
  // while another key that ends the input, such as Tab, leads back to the first.
  while (EditString(window, kFirstRow, strings[0]) != Key::kEsc) {
    // The first string must not be empty; the second may be.
    if (strings[0].empty()) continue;
    const Key key = EditString(window, kSecondRow, strings[1]);
    if (key == Key::kEnter || key == Key::kEsc) return key == Key::kEnter;
  }
  return false;
}

void Send(const std::string& text) {
  std::string command = BarsToCarriageReturns(ExpandMacros(text));
  // Tested after the bars are converted, so "ATZ" and "ATZ|" both go out with a single carriage
  // return at the end.
  if (!command.ends_with('\r')) command += '\r';
  SendModemCommand(command, Interpret::kYes);
  // A wait follows each string, so the second does not go out right behind the first.
  WaitModemDelay();
}

}  // namespace

void ModemTransmitDialog() {
  TransmitStrings& strings = g_transmit_strings;
  // An empty first string brings back both answer strings from the setup, replacing the second
  // even if it holds text.
  if (strings[0].empty()) strings = {g_mailer.Modem.FirstAnswerString, g_mailer.Modem.SecondAnswerString};
  if (!EditStrings(strings)) return;
  for (const std::string& text : strings) Send(text);
}

}  // namespace qx
