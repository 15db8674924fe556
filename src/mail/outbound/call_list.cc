#include "mail/outbound/call_list.h"

#include "foundation/log/log.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/time/deadline.h"
#include "mail/history/undialable.h"
#include "mail/outbound/bundle_manager.h"
#include "startup/config/mailer_setup.h"
#include "startup/event_settings.h"

namespace qx {
namespace {

// In tenths of a second.
constexpr uint32_t kSpread = 150;
constexpr uint32_t kSpreadBothWaysAbove = 180;
constexpr uint32_t kShortestDelay = 30;
constexpr uint32_t kShortestDelaySpread = 20;
constexpr uint32_t kLongestDelay = 35400;

uint32_t RetryDelayTenths() {
  const uint32_t seconds = g_events.Record.RetryDelay > 0 ? g_events.Record.RetryDelay : g_mailer.RetryDelaySeconds;
  uint32_t delay = seconds * kTenthsPerSecond + RandomBelow(kSpread);
  if (delay > kSpreadBothWaysAbove) delay -= RandomBelow(kSpread);
  if (delay < kShortestDelay) return kShortestDelay + RandomBelow(kShortestDelaySpread);
  if (delay > kLongestDelay) return kLongestDelay - RandomBelow(kSpread);
  return delay;
}

bool ComesBefore(const BundleSlot& slot, const BundleSlot& other) {
  const bool priority = slot.Status.Has(BundleStatus::kPriority);
  if (priority != other.Status.Has(BundleStatus::kPriority)) return priority;
  return slot.Attempts < other.Attempts;
}

// The search starts at a random slot, so that equal bundles take turns.
int ChooseSlot(const BundleTable& table) {
  const int count = table.SlotsUsed();
  if (count == 0) return 0;
  const int start = static_cast<int>(RandomBelow(static_cast<uint32_t>(count)));
  int chosen = 0;
  for (int step = 0; step < count; ++step) {
    const int slot = (start + step) % count + 1;
    if (!table.Slot(slot).IsToBeCalled()) continue;
    if (chosen == 0 || ComesBefore(table.Slot(slot), table.Slot(chosen))) chosen = slot;
  }
  return chosen;
}

bool GiveUp(int undialable_weight) {
  g_bundles.Active().Status.Set(BundleStatus::kFinished);
  return RecordUndialable(g_bundles.ActiveAddress(), undialable_weight);
}

bool CountFailedSession() {
  BundleFile& file = g_bundles.File();
  const int failed_sessions = ++file.Header().FailedSessions;
  if (!file.BundleWriteHeader()) {
    LogWrite(g_bundles.ErrorLine());
    return false;
  }
  return failed_sessions <= g_mailer.FailedSessionLimit || GiveUp(1);
}

}  // namespace

void ScheduleNextCall(CallDelay delay) {
  const bool at_once = delay == CallDelay::kNone ||
                       (delay == CallDelay::kUnlessPrioritised && g_events.Has(EventFlag::kPrioritizeOutbound));
  g_loop_timers.DialTimer = SetDeadline(at_once ? 0 : RetryDelayTenths());
}

void ScheduleFirstCall() {
  ScheduleNextCall(g_events.Has(EventFlag::kDelayFirstCall) ? CallDelay::kAlways : CallDelay::kNone);
}

bool SelectBundleToCall() {
  const int slot = ChooseSlot(g_bundles.Table());
  if (slot == 0) return false;
  if (!g_bundles.OpenBundleBySlot(slot)) {
    LogWrite(g_bundles.ErrorLine());
    return false;
  }
  g_bundles.Table().LastChosenSlot = static_cast<uint16_t>(slot);
  g_bundles.Call() = {.Slot = slot};
  return true;
}

int CallBundleSlot() { return g_bundles.Call().Slot; }

void SetCallOutcome(CallOutcome outcome) {
  CallInProgress& call = g_bundles.Call();
  if (call.Slot == 0) return;
  if (outcome == CallOutcome::kHold) {
    call.HoldRequested = true;
  } else if (call.Outcome != CallOutcome::kFinished && call.Outcome != CallOutcome::kUndialable) {
    call.Outcome = outcome;
  }
}

bool ApplyCallOutcome(SessionFailure failure) {
  const CallInProgress call = g_bundles.Call();
  if (!g_bundles.Table().HasSlot(call.Slot)) return true;

  // By its slot, because the packer has closed the called bundle by now.
  BundleSlot& slot = g_bundles.Table().Slot(call.Slot);
  if (call.HoldRequested && slot.IsLive()) slot.Status.Set(BundleStatus::kHold);

  const bool excusable = call.Outcome == CallOutcome::kNone || call.Outcome == CallOutcome::kSessionFailed;
  if (failure == SessionFailure::kExcused && excusable) return true;
  if (!g_bundles.OpenBundleBySlot(call.Slot)) {
    LogWrite(g_bundles.ErrorLine());
    return false;
  }
  const bool applied = ApplyOutcomeToActiveBundle(call.Outcome);
  g_bundles.CloseActiveBundle();
  return applied;
}

bool ApplyOutcomeToActiveBundle(CallOutcome outcome) {
  if (g_bundles.ActiveSlot() == 0) {
    LogWrite("? No active bundle to manipulate");
    return true;
  }
  BundleSlot& slot = g_bundles.Active();
  if (!slot.IsLive()) return true;

  switch (outcome) {
    case CallOutcome::kNone:
      break;
    case CallOutcome::kNoConnection:
      if (++slot.Attempts > BusyRetryLimit()) slot.Status.Set(BundleStatus::kHold);
      break;
    case CallOutcome::kSessionFailed:
      return CountFailedSession();
    case CallOutcome::kHold:
      slot.Status.Set(BundleStatus::kHold);
      break;
    case CallOutcome::kFinished:
      slot.Status.Set(BundleStatus::kFinished);
      break;
    case CallOutcome::kUnreachable:
      return GiveUp(1);
    case CallOutcome::kUndialable:
      return GiveUp(UndialableEntry::kUndialableWeight);
    case CallOutcome::kSessionMark:
      slot.Status.Set(BundleStatus::kSessionMark);
      break;
  }
  return true;
}

void ResetCallOutcome() { g_bundles.Call() = {}; }

void ClearBundleSessionMarks() {
  for (BundleSlot& slot : g_bundles.Table().Slots) slot.Status.Clear(BundleStatus::kSessionMark);
}

}  // namespace qx
