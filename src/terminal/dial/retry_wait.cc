#include "terminal/dial/retry_wait.h"

#include <algorithm>
#include <string>

#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_state.h"
#include "startup/config/terminal_config.h"
#include "startup/semaphores.h"
#include "terminal/dial/dial_keys.h"
#include "terminal/store/key_help.h"
#include "toolkit/marked_text.h"
#include "toolkit/window.h"

namespace qx {
namespace {

constexpr int kLeastPauseTenths = 5;
constexpr int kKeyCheckTenths = 2;
constexpr size_t kMaxResponseInTitle = 50;
constexpr int kRows = 7;
constexpr int kTextRow = 2;
constexpr int kCountRow = 4;
constexpr int kHelpRow = 6;

std::string Title() {
  const std::string response = TrimText(CutText(g_modem.ModemResponseLine, kMaxResponseInTitle));
  return response.empty() ? "Dial retry" : "Dial retry (" + response + ")";
}

bool CountDown(const Window& window, int seconds) {
  const int64_t start_ms = NowMs();
  while (true) {
    const int64_t left = seconds - (NowMs() - start_ms) / kMsPerSecond;
    if (left <= 0) return true;
    window.ClearRow(kCountRow);
    window.WriteCentred(kCountRow, std::to_string(left));
    RefreshAliveSemaphore();
    const bool clicked = PeekKeyWord() == Key::kMouseLeft;
    const Key key = TakeDialKey();
    if (key == Key::kEsc) return false;
    if (key == Key::kSpace || clicked) return true;
    DelayTenths(kKeyCheckTenths);
  }
}

}  // namespace

bool DialRetryWait() {
  const int seconds = g_terminal_config.DialRetrySeconds;
  if (seconds == 0) {
    DelayTenths(kLeastPauseTenths);
    return true;
  }
  const std::string title = Title();
  const std::string text = "Waiting " + std::to_string(seconds) + " seconds before next attempt";
  const std::string help = KeyHelp(" Space-Force dial Esc-Abort ");

  Window window(CentredArea(std::max({DisplayLength(title), DisplayLength(text), DisplayLength(help)}) + 2, kRows));
  window.SetTitle(title);
  window.Show();
  SetCursorShape(CursorShape::kHidden);
  window.WriteCentred(kTextRow, text);
  window.WriteMarkedCentred(kHelpRow, help);
  return CountDown(window, seconds);
}

}  // namespace qx
