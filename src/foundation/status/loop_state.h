// The flags and timers of the mailer's main loop. They live down here because the clock, the log, the semaphore check
// and the mail code read them or ask the loop for work through them.
#pragma once

#include <optional>
#include <string>

#include "foundation/time/deadline.h"

namespace qx {

// Work that the idle step has been asked to do.
struct PendingWork {
  // The event schedule is to be computed again and the outbound mail prepared. Set at first, to start the schedule.
  bool OutboundScanPending = true;
  // The NetMail folder is to be scanned from scratch.
  bool OutboundRescanPending = false;
  // The next preparation turns the POLL statements of the route file into polls; once for each scan.
  bool PollCollectionDue = false;
  // A session received files that are not unpacked yet.
  bool ReceivedMailPending = false;
  // The last unpacking turned a received message into outbound mail.
  bool MailUnpacked = false;
  // There is a system to call in this event.
  bool MailWaiting = false;
  // The loop ran the event scheduler at its start, and no idle step has ended since: running it again is needless.
  bool SchedulerRanAtStart = false;

  void RequestRescan() { OutboundScanPending = OutboundRescanPending = true; }
  bool AnyScanPending() const { return OutboundScanPending || OutboundRescanPending; }
};
// Written by: console/menu, console/outbound, console/programs, foundation/status, line/watch, mail/events,
// mail/outbound, mail/send, mail/store, mail/unpack, script/commands, session/call, session/fax, session/loop.
inline PendingWork g_pending;

// When the idle step next acts.
struct LoopTimers {
  // The next outbound call may be placed.
  Deadline DialTimer;
  // The external semaphores are polled.
  Deadline SemaphorePollDeadline;
  // The modem is initialised.
  Deadline ModemInitDeadline;
  // That initialisation is forced: arriving characters do not put it off, and the idle text is shown after it.
  bool ShowIdleAfterInit = false;
  // That initialisation purges the input first and, when overdue, shows no progress message.
  bool FullModemInit = false;
};
// Written by: console/history, console/menu, console/programs, line/watch, mail/outbound, mail/unpack, session/call,
// session/fax, session/loop.
inline LoopTimers g_loop_timers;

// An incoming call, from its first ring to the connect. `ResetModemState` returns it to these values.
struct RingState {
  // Twelve seconds from the last ring; a ring after that belongs to a new call.
  Deadline RingWindow;
  // When to answer, if the answer waits for a delay.
  Deadline AnswerDeadline;
  // The rings still to wait, if the answer waits for a count.
  std::optional<int> RingDownCounter;
  int RingCount = 0;
  // The 45 seconds in which a ring or an answer must lead to a connect; off while no call is coming in.
  Deadline AnswerWindow;
};
// Written by: console/menu, line/modem, session/loop.
inline RingState g_ring;

// What the loop knows of the line and shows about it.
struct LoopState {
  // Carrier has come up and the loop has yet to deal with its loss.
  bool CarrierSeen = false;
  // Seconds of carrier without a connect line. The clock counts it up while it has a value.
  std::optional<int> NoConnectSeconds;
  // A dial script reported a connection: the session starts on carrier, without a connect line.
  bool ScriptConnect = false;
  // The modem has accepted its initialisation in this run, so it gets the exit string at the end.
  bool ModemInitialised = false;
  // The caller identification of the current call: "~" before each line the modem gave, "N/A" when there is none.
  std::string CallerIdText;
};
// Written by: session/call, session/fax, session/loop.
inline LoopState g_loop;

}  // namespace qx
