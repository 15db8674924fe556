#include "session/handshake/handshake_line.h"

#include "foundation/status/status_line.h"
#include "line/port/port.h"
#include "session/call/connect_progress_window.h"
#include "session/call/hang_up.h"

namespace qx {

void ReportHandshake(ConnectProgressWindow* window, std::string_view text) {
  if (window != nullptr) {
    window->Status(text);
  } else {
    ShowStatus(StatusMode::kActivity, text);
  }
}

bool CallGoesOn(ConnectProgressWindow* window) { return !CallAbortCheck(window) && ComCarrier(); }

std::optional<uint8_t> ReadBefore(Deadline deadline, ConnectProgressWindow* window) {
  while (!DeadlinePassed(deadline) && CallGoesOn(window)) {
    if (ComCharReady()) return ComGetChar();
    ComWaitForData();
  }
  return std::nullopt;
}

void WaitForOutput(int tenths) {
  const Deadline limit = SetDeadline(tenths);
  while (!ComOutputEmpty() && ComCarrier() && !DeadlinePassed(limit)) ComWaitForOutputEmpty();
}

}  // namespace qx
