#include "session/call/outbound_call.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/input/keyboard_lock.h"
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_rules.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/history/undialable.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/work_files.h"
#include "session/call/ext_mail.h"
#include "session/call/modem_dial.h"
#include "session/call/node_busy.h"
#include "session/call/script_dial.h"
#include "startup/activity_monitor.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

void Report(const std::string& text) { ShowStatus(StatusMode::kActivity, text); }

// True when another task is in session with the remote; that is reported and counts as an attempt.
bool NodeBusyCheck() {
  if (!NodeBusyElsewhere()) return false;
  // Two tasks that reach for a node at the same moment must not both give way.
  DelayTenths(1 + RandomBelow(kTenthsPerSecond));
  if (!NodeBusyElsewhere()) return false;
  DeleteInSessionSemaphore();
  Report("  Session with remote in progress (" + AddressToText(g_call.FirstAddress()) + ")");
  ApplyOutcomeToActiveBundle(CallOutcome::kNoConnection);
  CommitLog();
  return true;
}

// The call list may be about to change.
bool RescanComing() {
  CheckExternalSemaphores({.Force = true});
  return g_pending.AnyScanPending();
}

class OutboundCall {
 public:
  CallReport Place() {
    if (EscPressed() || ComCarrier()) return report_;
    cancelled_ = CheckCancelSessionSemaphore({.Log = StatusMode::kLogOnly});
    if (!cancelled_ && ChooseSystem() && MayCall() && !NodeBusyCheck() && !RescanComing()) Call();
    g_bundles.CloseActiveBundle();
    if (cancelled_) ShowStatus(StatusMode::kActivityOnly, "+ Session cancelled by semaphore");
    return report_;
  }

 private:
  bool ChooseSystem() {
    ResetModemState();
    if (!SelectNextCall() || RescanComing()) return false;
    RefreshAliveSemaphore();
    const std::optional<ListedNode> listed = LookupNode(g_call.FirstAddress(), PhoneLookup::kTranslated);
    if (listed) {
      node_ = *listed;
    } else if (BundleHasScript()) {
      node_.Address = g_call.FirstAddress();
      node_.SystemName = "-?-";
    } else {
      return Hold();
    }
    script_ = ScriptOfBundle();
    traits_ = {.Speed = NodelistSpeedToBps(node_.SpeedCode),
               .FlagBits = node_.FlagBits,
               .AddressText = AddressToText(g_call.FirstAddress()),
               .FlagsText = listed ? g_nodelist.NodeFlagText : ""};
    number_ = PrepareDialPhone(node_.Phone);
    report_.CallDialled = true;
    DescribeRemote();
    Report("+ Calling " + node_.SystemName + ", " + traits_.AddressText +
           (script_ ? " (" + *script_ + ")" : ", " + ShownPhone()));
    return true;
  }

  bool SelectNextCall() {
    std::vector<int> tried;
    while (SelectBundleToCall()) {
      if (std::ranges::count(tried, CallBundleSlot()) > 0) return false;
      tried.push_back(CallBundleSlot());
      DeleteInSessionSemaphore();
      g_call.RemoteAkas = {{.Address = g_bundles.ActiveAddress()}};
      if (!NodeBusyCheck()) return true;
    }
    report_.NothingToCall = tried.empty();
    RequestEarlyEventEnd();
    return false;
  }

  std::string ShownPhone() const { return TrimText(number_.Phone + number_.Suffix); }

  void DescribeRemote() const {
    g_session.Type = SessionType::kNone;
    g_call.RemoteAddressText = traits_.AddressText;
    g_call.CostPerMinute = node_.Cost;
    g_call.Direction = "OUTBOUND";
    g_call.Remote = {.SystemName = CutText(node_.SystemName, SystemIdentity::kMaxSystemName),
                     .Sysop = CutText(node_.Sysop, SystemIdentity::kMaxSysop),
                     .Location = CutText(node_.Location, SystemIdentity::kMaxLocation),
                     .Phone = CutText(ShownPhone(), SystemIdentity::kMaxPhone),
                     .NodelistFlags = CutText(traits_.FlagsText, SystemIdentity::kMaxFlags),
                     .Address = g_call.FirstAddress()};
  }

  bool MayCall() {
    if (IsNodeDialable(g_call.FirstAddress()) == Dialability::kUndialable) {
      return Skip("? Undialable node: " + traits_.AddressText);
    }
    if (script_) return true;
    rules_ = ReadModemRules(traits_);
    if (!rules_.Problem.empty()) LogWrite(rules_.Problem);
    if (rules_.NoDial) return Skip("+ System configured as NoDial, aborted");
    // Under NODASH the prepared number has lost the dash of "-Unpublished-".
    if (StartsWithIgnoreCase(number_.Phone, "-u") || StartsWithIgnoreCase(node_.Phone, "-u") ||
        IsZeroNumber(node_.Phone)) {
      return Hold();
    }
    return true;
  }

  bool Skip(const std::string& reason) {
    Report(reason);
    report_.CallNext = true;
    return Hold();
  }

  static bool Hold() {
    ApplyOutcomeToActiveBundle(CallOutcome::kHold);
    return false;
  }

  void Call() {
    CreateNodeSessionSemaphores(1);
    CreateInSessionSemaphore();
    g_activity.Enter(ActivityState::kDialling);
    ReportActivity(ActivityCode::kIdle);

    DialEnd end = DialEnd::kAborted;
    if (!ComCarrier()) {
      g_loop_timers.ModemInitDeadline = SetDeadline(0);
      const bool line_idle = DrainModemResponses();
      if (line_idle && script_) return DialByScript(*script_);
      end = line_idle ? Dial() : DialEnd::kNotDialled;
    }
    DeleteInSessionSemaphore();
    Settle(end);
  }

  DialEnd Dial() {
    ModemDial dial({.Info = {.SystemName = node_.SystemName,
                             .Location = node_.Location,
                             .AddressText = traits_.AddressText,
                             .PhoneNumber = ShownPhone(),
                             .FlagsText = traits_.FlagsText},
                    .Number = number_,
                    .Commands = rules_.Commands,
                    .Speed = traits_.Speed,
                    .NodeTaken = NodeBusyCheck});
    const DialEnd end = dial.Run();
    cancelled_ = dial.Cancelled();
    if (end == DialEnd::kConnected) report_.PendingResult = dial.Connect();
    return end;
  }

  void DialByScript(const std::string& name) {
    report_.Placed = PlaceScriptCall(name, node_, number_.Phone);
    report_.ResetNeeded = !report_.Placed;
  }

  void Settle(DialEnd end) {
    if (end == DialEnd::kNotDialled) return;
    g_call.WeCalled = report_.Placed = end == DialEnd::kConnected || end == DialEnd::kNoConnection;
    if (end != DialEnd::kAborted) ApplyOutcomeToActiveBundle(CallOutcome::kNoConnection);
    if (!report_.Placed) WakeModem();
    if (end == DialEnd::kRingingLimit) Report("  Maximum number of RINGING messages reached");
  }

  CallReport report_;
  NodeRecord node_;
  NodeTraits traits_;
  DialParts number_;
  std::optional<std::string> script_;
  ModemRules rules_;
  bool cancelled_ = false;
};

}  // namespace

CallReport PlaceOutboundCall() {
  g_call.WeCalled = g_call.OperatorAbort = g_loop.ScriptConnect = false;
  ResetExtMailMatch();
  SetCursorShape(CursorShape::kHidden);
  const CallReport report = OutboundCall().Place();
  SetCursorShape(CursorShape::kNormal);
  return report;
}

}  // namespace qx
