/*
 * Sends strings to the modem character by character, turning control characters into pauses, DTR
 * changes or a carriage return. One deadline of a minute covers both the sending and the wait for
 * the port to empty. A key that stops this wait is left in the queue, which is how
 * SendStartUpStrings learns of it and skips the remaining strings.
 */
#include "terminal/state/modem_strings.h"

#include <string>
#include <vector>

#include "foundation/input/keyboard.h"
#include "foundation/text/ascii.h"
#include "foundation/text/macros.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

constexpr int kStringTenths = 600;
constexpr int kRoomTenths = 20;
constexpr int kHalfSecondTenths = 5;

// Takes one waiting key, unless it is one that stops the sending.
bool StopKeyWaiting(ModemStringUse use) {
  if (!KeyAvailable()) return false;
  const Key key = PollKey();
  if (key == Key::kAltQ || (use == ModemStringUse::kDialling && key == Key::kEsc)) return true;
  GetKey();
  return false;
}

void SendModemChar(char character, Deadline limit) {
  // Waits at most two seconds for room, or less when the string's minute ends sooner; then the
  // character goes to the port in either case.
  const Deadline patience = EarlierOf(SetDeadline(kRoomTenths), limit);
  while (!ComOutputRoom() && !DeadlinePassed(patience)) DelayTenths(kHalfSecondTenths);
  ComPutChar(static_cast<uint8_t>(character == '|' ? ascii::kCr : character));
}

void SendWithControls(std::string_view text, Deadline limit) {
  for (size_t i = 0; i < text.size() && !DeadlinePassed(limit); ++i) {
    const char character = text[i];
    const bool moves_dtr = character == 'v' || character == '^';
    if (character == '~') {
      DelayTenths(kTenthsPerSecond);
    } else if (character == '`') {
      DelayTenths(kHalfSecondTenths);
    } else if (!moves_dtr) {
      SendModemChar(character, limit);
    } else if (i + 1 < text.size() && text[i + 1] == character) {
      // The second of a pair is sent and both are used up: "vvv" sends one v and then lowers DTR.
      SendModemChar(text[++i], limit);
    } else if (character == 'v') {
      ComLowerDtr();
    } else {
      ComRaiseDtr();
    }
  }
}

}  // namespace

void SendModemString(std::string_view text, WaitDrain wait, ModemStringUse use) {
  if (text.empty()) return;
  const Deadline limit = SetDeadline(kStringTenths);
  SendWithControls(text, limit);
  WaitModemDelay();
  // The key check comes first in the condition, so even without draining one waiting key is looked
  // at.
  do {
    DelayTenths(1);
  } while (!StopKeyWaiting(use) && wait == WaitDrain::kYes && !ComOutputEmpty() && !DeadlinePassed(limit));
}

void SendStartUpStrings() {
  std::vector<std::string> strings;
  if (g_terminal.TerminalOnly) strings.assign(g_mailer.Modem.InitStrings.begin(), g_mailer.Modem.InitStrings.end());
  strings.push_back(g_terminal_config.FirstModemString);
  strings.push_back(g_terminal_config.SecondModemString);

  for (const std::string& text : strings) {
    if (StopKeyWaiting(ModemStringUse::kStartUp)) break;
    // A port that has not sent what it had before will not send this either.
    SendModemString(ExpandMacros(text), ComOutputEmpty() ? WaitDrain::kYes : WaitDrain::kNo, ModemStringUse::kStartUp);
  }
  // The Alt-Q that stopped the loop is still waiting and would otherwise reach whoever reads keys
  // next.
  if (PollKey() == Key::kAltQ) GetKey();
}

}  // namespace qx
