#include "session/call/script_dial.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/main_screen.h"
#include "foundation/text/ascii.h"
#include "line/modem/modem_state.h"
#include "line/port/port.h"
#include "mail/history/last_call.h"
#include "mail/outbound/bundle_manager.h"
#include "mail/outbound/call_list.h"
#include "mail/send/session_transfer.h"
#include "script/dial_script.h"
#include "session/call/modem_dial.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/exit.h"
#include "startup/identity.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kCarrierWaitTenths = 10;

// A script that was the session itself has counted it already.
void CountAttempt(ScriptResult result) {
  if (result != ScriptResult::kSuccess && result != ScriptResult::kFailed && result != ScriptResult::kError) return;
  if (!g_bundles.OpenBundleBySlot(CallBundleSlot())) return;
  ApplyOutcomeToActiveBundle(result == ScriptResult::kError ? CallOutcome::kHold : CallOutcome::kNoConnection);
}

void KeepConnection() {
  ComSetLine8N1(g_port.ComCurrentRate);
  g_call.WeCalled = g_loop.ScriptConnect = true;
  // The script can have seen the connect line ahead of the status poll, and an idle modem would be initialised.
  if (!ComAwaitCarrier(/*present=*/true, kCarrierWaitTenths)) DeleteInSessionSemaphore();
}

void DropConnection() {
  DeleteInSessionSemaphore();
  ComSetLine8N1(g_port.ComLockedRate);
  WakeModem();
}

}  // namespace

bool BundleHasScript() { return g_bundles.Active().Status.Has(BundleStatus::kHasText); }

std::optional<std::string> ScriptOfBundle() {
  if (!BundleHasScript()) return std::nullopt;
  if (const std::optional<BundleRecord> record = g_bundles.File().BundleFindRecord(kScriptRecord)) {
    return ScriptFileName(record->Text);
  }
  LogWrite("? Cannot find script name for bundle with script status");
  return std::nullopt;
}

bool PlaceScriptCall(const std::string& script_name, const NodeRecord& node, const std::string& prepared_phone) {
  ReportActivity(ActivityCode::kIdle, node.SystemName + ", " + g_call.RemoteAddressText + " (" + script_name + ")");
  RollCallStatistics();
  RestartReceivedList();
  // The line feed behind the modem's last response would keep the script from starting.
  ComPurgeInput();
  const ScriptOutcome outcome =
      RunDialScript({.FileName = prepared_phone.starts_with(ascii::kSoh) ? "" : SystemFile(script_name),
                     .SystemName = node.SystemName,
                     .AddressText = g_call.RemoteAddressText,
                     .PhoneSpec = prepared_phone,
                     .SysNum = node.Phone,
                     .Speed = std::min(g_port.ComLockedRate, NodelistSpeedToBps(node.SpeedCode)),
                     .BundleSlot = CallBundleSlot()});
  g_modem.ModemResponseLine = outcome.FileName;
  ShowKeyboardLockLine();

  CountAttempt(outcome.Result);
  const bool connected = outcome.Result == ScriptResult::kSuccess && !outcome.EndProgram;
  connected ? KeepConnection() : DropConnection();
  if (outcome.EndProgram) ExitWithReason(ExitReason::kExternalError);
  return connected;
}

}  // namespace qx
