#pragma once

#include <optional>

#include "foundation/time/deadline.h"
#include "session/call/outbound_call.h"

namespace qx {

// The housekeeping between calls. A step does at most one long thing: it unpacks mail, starts an event and prepares
// the outbound mail, initialises the modem, or calls out.
class IdleStep {
 public:
  // Runs on every pass of the main loop while the line is idle. Returns the report of a call that it attempted.
  std::optional<CallReport> Run();

 private:
  void WatchAnswerWindow();
  void CheckEvent();
  void RemindOfWaitingMail();

  // An event check was asked for while a call was being answered.
  bool event_recheck_after_answer_ = false;
  Deadline waiting_tune_deadline_ = SetDeadline(0);
};

// Unpacks what the last session brought, and bundles what has to go on.
void UnpackMail();

// Sets the text that the activity area shows while the mailer waits.
void SetIdleStatusText(bool with_events);

}  // namespace qx
