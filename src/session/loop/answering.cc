#include "session/loop/answering.h"

#include <string>

#include "foundation/input/sounds.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_commands.h"
#include "line/watch/external_semaphores.h"
#include "startup/activity_monitor.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kRingWindowTenths = 120;
constexpr int kAnswerWindowTenths = 450;
// How far a ring puts off the next call, when it will not be answered and when it will; and the initialisation.
constexpr int kRingingOutTenths = 80;
constexpr int kAnsweredCallTenths = 600;
constexpr int kInitPostponementTenths = 590;

void AnnounceRing() {
  PlayRingAlarm();
  g_activity.State.Set(ActivityState::kRinging);
  UpdateActivityMonitor();
  g_activity.State.Clear(ActivityState::kRinging);
}

void ArrangeAnswer(ModemResultCode code) {
  if (!g_ring.AnswerWindow.IsOn()) g_ring.AnswerWindow = SetDeadline(kAnswerWindowTenths);
  PostponeDeadline(g_loop_timers.DialTimer, kAnsweredCallTenths);
  const bool first = g_ring.RingCount == 1;
  g_modem.ModemCollectAll = first && g_mailer.Has(ExtraOption::kCallerId);
  if (first) {
    g_loop.CallerIdText.clear();
    const int wait = code == ModemResultCode::kSecondRing ? 0 : g_mailer.Modem.AnswerAfter;
    if (g_mailer.Has(ExtraOption::kAnswerAfterRings)) {
      g_ring.RingDownCounter = wait;
    } else {
      g_ring.AnswerDeadline = SetDeadline(wait);
    }
  }
  if (g_ring.RingDownCounter > 0) --*g_ring.RingDownCounter;
}

}  // namespace

void TakeRing(ModemResultCode code) {
  if (code == ModemResultCode::kRing) {
    if (DeadlinePassed(g_ring.RingWindow)) ResetModemState();
    // Counted from the last ring, or at a ring every six seconds the count would never get beyond two.
    g_ring.RingWindow = SetDeadline(kRingWindowTenths);
    AnnounceRing();
  }
  ++g_ring.RingCount;
  if (AnsweringAllowed()) {
    ArrangeAnswer(code);
  } else {
    PostponeDeadline(g_loop_timers.DialTimer, kRingingOutTenths);
    ResetModemState();
  }
  PostponeDeadline(g_loop_timers.ModemInitDeadline, kInitPostponementTenths);
}

void TakeCallerIdLine() {
  const std::string line = TrimText(g_modem.ModemResponseLine);
  if (!g_modem.ModemCollectAll || line.empty()) return;
  ShowStatus(StatusMode::kActivity, "= DFRS: " + line);
  g_loop.CallerIdText = CutText(g_loop.CallerIdText + "~" + line, kMaxTextLength);
}

void AnswerIfDue() {
  if (!DeadlinePassed(g_ring.AnswerDeadline) && g_ring.RingDownCounter != 0) return;
  RefreshSemaphoreFlags();
  CheckExternalSemaphores();
  if (g_pending.AnyScanPending() || !AnsweringAllowed() || RenumberInProgress()) return;

  CreateInSessionSemaphore();
  ModemTrace("Sending first answer string");
  SendConfiguredCommand(g_mailer.Modem.FirstAnswerString);
  if (!g_mailer.Modem.SecondAnswerString.empty()) {
    ModemTrace("Sending second answer string");
    SendConfiguredCommand(g_mailer.Modem.SecondAnswerString);
  }
  g_ring = {.RingWindow = g_ring.RingWindow, .AnswerWindow = SetDeadline(kAnswerWindowTenths)};
  // The modem's echo of the answer strings is no part of the caller identification.
  g_modem.ModemCollectAll = false;
  g_activity.Enter(ActivityState::kAnswering);
  UpdateActivityMonitor();
}

}  // namespace qx
