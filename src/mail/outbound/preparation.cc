/*
 * Runs the steps that turn waiting mail into bundles and a first call: collect polls, route,
 * qualify, bundle, schedule. RunPass does the work, while PrepareOutboundMail surrounds it with
 * the route file, the scan semaphore and the activity state, and ends the event when nobody is
 * left to call. PrepareUntilSettled repeats all this after each requested rescan.
 */
#include "mail/outbound/preparation.h"

#include <set>
#include <utility>

#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/event_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "mail/events/event_scheduler.h"
#include "mail/outbound/bundling.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/qualification.h"
#include "mail/outbound/routing.h"
#include "mail/store/netmail_index.h"
#include "startup/activity_monitor.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr Flags<RouteFlag> kNotRouted = RouteFlag::kDone | RouteFlag::kDeferred | RouteFlag::kServerRequest;

void CollectPolls(RouteTable& routes, const CalledThisEvent& called) {
  // The request is cleared as it is read, so polls are collected once for each request.
  if (!std::exchange(g_pending.PollCollectionDue, false)) return;
  if (!routes.CollectRoutePolls([&called](const NetAddress& system) { return called.Contains(system); })) {
    routes.ExitOnError();
  }
}

// All entries are routed before the first is qualified. The second loop selects afresh, so entries
// that routing has deferred drop out. Both loops share one node cache.
void RouteAndQualify(const RouteTable& routes, const CalledThisEvent& called) {
  NodeCache nodes;
  for (OutboundMsgEntry* entry : g_netmail_index.EntriesWithout(kNotRouted)) RouteEntry(*entry, routes, nodes);
  std::set<NetAddress> reported;
  for (OutboundMsgEntry* entry : g_netmail_index.EntriesWithout(kNotRouted)) {
    const std::optional<std::string> held = QualifyEntry(*entry, routes, nodes, called);
    // The insertion succeeds only for the first held entry of a system, so five held messages for
    // one system give one notice.
    if (held && reported.insert(entry->RouteTo).second) {
      // A notice rather than a progress text, so that the log tells with its default classes why mail stays.
      ShowStatus(StatusMode::kActivity, "- Holding mail for " + AddressToText(entry->RouteTo) + ": " + *held);
    }
  }
}

// False when it has found that there is nobody to call.
bool RunPass(RouteTable& routes) {
  const CalledThisEvent called = CalledThisEvent::Load();
  if (!QuitKeyWaiting()) CollectPolls(routes, called);
  if (g_netmail_index.Count() == 0) {
    ShowStatus(StatusMode::kActivity, kNothingToSendLine);
    return false;
  }
  // True, because an interrupted pass has not found out whether there is anybody to call; false
  // could make the caller end the event.
  if (QuitKeyWaiting()) return true;

  RouteAndQualify(routes, called);
  ShowStatus(StatusMode::kActivity, "  Preparing outbound mail");
  UpdateClockDisplay();
  BundleRoutedMail(routes);
  // Uses kAlways rather than kCheckEventEnd, as PrepareOutboundMail itself ends the event after a
  // false result.
  if (!LogOutboundSummary(SummaryMode::kAlways)) return false;
  g_pending.MailWaiting = true;
  ScheduleFirstCall();
  return true;
}

}  // namespace

void PrepareOutboundMail() {
  RouteTable routes;
  if (!routes.Open(RouteTable::Compile::kWhenStale, g_events.Current().Tag)) routes.ExitOnError();

  // Taken before Enter, so that the state put back at the end lacks kProcessingMail as well as
  // session and dialling.
  const Flags<ActivityState> state_after =
      g_activity.State.Without(ActivityState::kInSession | ActivityState::kDialling);
  g_activity.Enter(ActivityState::kProcessingMail);
  ReportActivity(ActivityCode::kPreparingOutbound);

  CreateScanSemaphore();
  // RunPass stands first because it must run in any case; the event's own flag matters only when
  // it returns false.
  const bool event_goes_on = RunPass(routes) || !EventEndsWithoutMail();
  DeleteScanSemaphore();
  if (!event_goes_on) EndCurrentEvent();

  CommitLog();
  g_activity.State = state_after;
  g_activity.Code = ActivityCode::kIdle;
}

void PrepareUntilSettled() {
  PrepareOutboundMail();
  // The flag is cleared before the new pass, so a request made during that pass leads to one more
  // round.
  while (std::exchange(g_pending.OutboundRescanPending, false)) {
    ControlOutboundState(OutboundAction::kRescan);
    PrepareOutboundMail();
  }
}

}  // namespace qx
