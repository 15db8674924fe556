#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/time/deadline.h"
#include "line/modem/connect_line.h"
#include "line/modem/dial_number.h"
#include "line/modem/dial_window.h"
#include "line/modem/modem_results.h"

namespace qx {

// Reads away, for up to three seconds, what the modem still has to say, into the dialling window if one is open. False
// when the dial must not go ahead: a call has connected, or the operator pressed Esc.
[[nodiscard]] bool DrainModemResponses();

// Makes the modem give up whatever it is doing.
void WakeModem();

struct DialRequest {
  DialInfo Info;
  DialParts Number;
  // From MODEM.QX, to be sent first.
  std::vector<std::string> Commands;
  // The node's speed; an unlocked port does not dial faster.
  int Speed = 0;
  // Asked every five seconds of the wait; true ends it.
  std::function<bool()> NodeTaken;
};

enum class DialEnd : uint8_t {
  // The number was never sent: Esc, QXCANSES or an incoming call came first.
  kNotDialled,
  // `Connect` tells the code.
  kConnected,
  // The attempt counts: a result that was pushed back for the main loop, two minutes without one, or QXCANSES.
  kNoConnection,
  kRingingLimit,
  // Esc, an external-mail string, or another task that took the node.
  kAborted,
};

// One attempt to dial a number with the modem, shown in the dialling window.
class ModemDial {
 public:
  explicit ModemDial(DialRequest request) : request_(std::move(request)), window_(request_.Info) {}

  DialEnd Run();

  // After `kConnected`. The line is in `ModemResponseLine`.
  ModemResultCode Connect() const { return connect_; }
  // QXCANSES ended the attempt.
  bool Cancelled() const { return cancelled_; }

 private:
  // These are false when the dial is to be given up.
  bool PrepareModem();
  bool ResetModemByDtr();
  bool SendRuleCommands();
  bool DialWait();

  void SendNumber();
  DialEnd AwaitResult();
  // None when the wait goes on.
  std::optional<DialEnd> TakeResult(ModemResultCode code);
  bool CancelCheck();

  DialRequest request_;
  DialWindow window_;
  ConnectTexts texts_;
  ModemResultCode connect_ = ModemResultCode::kNone;
  int rings_ = 0;
  bool cancelled_ = false;
  Deadline next_cancel_check_ = SetDeadline(0);
};

}  // namespace qx
