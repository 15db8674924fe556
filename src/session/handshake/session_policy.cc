/*
 * Decides what the remote may do: whether an address is acceptable, whether an unlisted system is
 * refused, which addresses are denied, and whether file requests are allowed at the moment. The
 * answers come from the configuration, the current event, the route table and the session state.
 * RequestsAllowedNow combines the request rules, so the flags it reads, such as SecureSession and
 * the DeniedAddresses that ApplySessionDeny raises, must be settled before it is asked.
 * ChooseInboundDirectory likewise takes SecureSession as it stands.
 */
#include "session/handshake/session_policy.h"

#include <algorithm>
#include <array>

#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/time/now.h"
#include "line/nodelist/own_address.h"
#include "mail/route/route_table.h"
#include "session/handshake/flag_lists.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

// Indexed by the clock's DayOfWeek, so the order must stay as it is.
constexpr std::array kRequestDays = {RequestDay::kSunday,    RequestDay::kMonday,   RequestDay::kTuesday,
                                     RequestDay::kWednesday, RequestDay::kThursday, RequestDay::kFriday,
                                     RequestDay::kSaturday};

bool WindowContains(const TimeWindow& window, int64_t second) {
  const int start = window.StartHour * kSecondsPerHour + window.StartMinute * kSecondsPerMinute;
  const int end = window.EndHour * kSecondsPerHour + window.EndMinute * kSecondsPerMinute;
  // A window whose end is not after its start runs over midnight. From 22:00 to 06:00, 79200 to
  // 21600, the time 23:00 (82800) passes the first test and 12:00 (43200) fails both.
  return start < end ? start <= second && second <= end : start <= second || second <= end;
}

bool EventAllowsRequests() {
  // Besides the general flag, a call that we placed needs kPickupRequests and one that we received
  // needs kAllowPickup.
  return g_events.Has(EventFlag::kAllowRequests) &&
         g_events.Has(g_call.WeCalled ? EventFlag::kPickupRequests : EventFlag::kAllowPickup);
}

bool HasRequestSource() {
  const RequestSetup& setup = g_mailer.Requests;
  if (!setup.DirListFile.empty() || !setup.AliasFile.empty()) return true;
  if (g_session.SecureSession && (!setup.SecureDirListFile.empty() || !setup.SecureAliasFile.empty())) return true;
  return !setup.RequestProcessorCmd.empty() && g_mailer.Has(ExtraOption::kUseRequestProcessor);
}

}  // namespace

std::optional<std::string> AddressComplaint(const NetAddress& address) {
  if (address.Zone == 0 || address.Net == 0) return "? Invalid or incomplete address: " + AddressToText(address);
  if (IsOwnAka(address)) return "? Invalid address (AKA of this system): " + AddressToText(address);
  return std::nullopt;
}

// The remote counts as a point only when all of its addresses are points; one node address among
// them selects the rule for nodes.
std::optional<std::string> UnlistedRefusal() {
  const bool point =
      std::ranges::all_of(g_call.RemoteAkas, [](const RemoteAka& aka) { return aka.Address.Point != 0; });
  if (!g_mailer.Has(point ? MailerOption::kRefuseUnlistedPoints : MailerOption::kRefuseUnlistedNodes)) {
    return std::nullopt;
  }
  return std::string("? Refused traffic from unlisted ") + (point ? "point" : "node");
}

void ApplySessionDeny(std::string_view node_flags) {
  RouteTable table;
  if (!table.Open(RouteTable::Compile::kNever, g_events.Current().Tag)) {
    // Without a route table nothing is denied here, and the Denied marks stay as they were.
    if (table.IsMissing()) return;
    table.ExitOnError();
  }
  const std::string flags = JoinFlagLists({node_flags});
  for (RemoteAka& aka : g_call.RemoteAkas) {
    aka.Denied = table.IsDenied(aka.Address, flags);
    // Raised but not cleared here. One denied address is enough for RequestsRefused to bar
    // requests for the whole session.
    if (aka.Denied) g_session.DeniedAddresses = true;
  }
}

bool RequestsAllowedNow(int bit_rate) {
  if (!RequestTimeWindowOpen() || RequestsRefused()) return false;
  if (g_call.WeCalled && g_session.NoMailForRemote) return false;
  return bit_rate >= g_mailer.Requests.MinimumSpeed && EventAllowsRequests() && HasRequestSource();
}

bool RequestsRefused() {
  const Flags<RequestFlag> options = g_mailer.Requests.Options;
  return options.Has(RequestFlag::kRequestsOff) ||
         (options.Has(RequestFlag::kListedSystemsOnly) && !g_session.RemoteListed) || g_session.DeniedAddresses ||
         g_session.RequestsRefusedForRemote;
}

bool RequestTimeWindowOpen(int32_t offset_seconds) {
  const RequestSetup& setup = g_mailer.Requests;
  if (!setup.Options.Has(RequestFlag::kTimeWindow)) return true;

  const ClockSnapshot now = SnapshotNow();
  int64_t second = int64_t{now.SecondOfDay()} + offset_seconds;
  int day = now.DayOfWeek;
  if (second > kSecondsPerDay) {
    // At 23:30 on a Saturday, 84600, an offset of 3600 gives 88200, which becomes 1800 on the next
    // day, 00:30 on Sunday. The window and the day are both tested for that shifted moment.
    second -= kSecondsPerDay;
    day = (day + 1) % kDaysPerWeek;
  }
  return WindowContains(setup.Window, second) &&
         (setup.Days == RequestDay::kEveryDay || setup.Days.Has(kRequestDays[day]));
}

void ChooseInboundDirectory() {
  g_directories.CurrentInbound = g_session.SecureSession ? g_directories.SecureInbound : g_directories.Inbound;
}

}  // namespace qx
