/*
 * Prepares the shared state for one connected call and then hands the line to the opening for its
 * direction. The old session state is replaced first, then the speed and the remote's identity are
 * set, then the port follows the rate and our own identity is built. The order matters, because
 * later steps read or add to what earlier ones left in g_call, g_session and g_port. A placed call
 * keeps what dialling knew of the remote, whereas an answered call starts with an unknown one.
 */
#include "session/call/session_driver.h"

#include "foundation/input/sounds.h"
#include "foundation/status/call_state.h"
#include "foundation/status/loop_state.h"
#include "foundation/time/now.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "mail/history/last_call.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/work_files.h"
#include "session/call/ext_mail.h"
#include "session/call/session_opening.h"
#include "session/handshake/local_identity.h"
#include "session/handshake/security_manager.h"
#include "session/handshake/session_policy.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "transfer/support/connection.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

// Both bounds are inclusive, and a HighestSpeed of 0 means that there is no upper limit.
bool InBbsRange(int32_t rate) {
  return rate >= g_mailer.Bbs.LowestSpeed && (g_mailer.Bbs.HighestSpeed == 0 || rate <= g_mailer.Bbs.HighestSpeed);
}

// What a dial script has received counts for the session that follows it, and is on the list already.
void ResetTransferState() {
  if (g_loop.ScriptConnect) {
    // The new value is built from the old one before it is assigned, so the named members survive
    // while the others return to their defaults.
    g_transfer = {.MailPacketReceived = g_transfer.MailPacketReceived,
                  .MailBundleReceived = g_transfer.MailBundleReceived};
    g_transfer_totals = {.FilesReceived = g_transfer_totals.FilesReceived};
    return;
  }
  g_transfer = {};
  g_transfer_totals = {};
  RestartReceivedList();
}

void StartSession() {
  g_call.OperatorAbort = false;
  g_call.CallAborted = false;
  // Replacing the whole value also clears SessionEstablished and whatever else the last call left.
  // Anything that sets members of g_session for this call must therefore run after StartSession.
  g_session = {
      .SessionStartTime = UnixTimeNow(),
      .EmsiOff = g_options.NoEmsi,
      .Fts1Off = g_options.NoFts1,
      .ZedZapOff = g_options.NoZap,
      .YooHooOff = g_options.NoYooHoo,
  };
  ResetTransferState();
  g_loop.CarrierSeen = true;

  CreateInSessionSemaphore();
  RollCallStatistics();
  DeleteTaskRequestFiles();
  ResetExtMailMatch();
  OpenSecurityManager();
  if (SoundWindowOpen() && g_mailer.Has(g_call.WeCalled ? SoundOption::kOutboundChirp : SoundOption::kInboundChirp)) {
    ChirpBeep();
  }
}

void SetConnectSpeed(int32_t rate) {
  // A split rate outside the BBS range is treated like any other rate: shown as its own number and
  // taken as the port rate.
  const bool split = rate == kSplitRate && InBbsRange(rate);
  g_call.ConnectSpeedText = split ? "1200/75" : std::to_string(rate);
  g_port.ComCurrentRate = split ? kSplitPortRate : rate;
}

void ForgetRemote() {
  g_call.Direction = "INBOUND";
  g_call.Remote = {};
  g_call.RemoteAkas.clear();
  g_call.RemoteAddressText.clear();
  g_call.CostPerMinute = 0;
}

void TakeCalledSystem() {
  const SystemIdentity& called = g_call.Remote;
  g_call.Direction = "OUTBOUND";
  // `called` refers to the object being assigned. That works because the right-hand side is
  // complete before the assignment, and members not named here lose their old values.
  g_call.Remote = {.SystemName = called.SystemName,
                   .Sysop = called.Sysop,
                   .Location = called.Location,
                   .Phone = called.Phone,
                   .NodelistFlags = called.NodelistFlags,
                   .Address = called.Address};
  g_call.RemoteAkas = {{g_call.Remote.Address}};
  g_session.RemoteListed = true;
  CreateNodeSessionSemaphores(1);
  // It stands until the session says otherwise, so that a call that ends early counts as failed.
  SetCallOutcome(CallOutcome::kSessionFailed);

  // The security manager has to be open by now, which StartSession sees to. The |= below can
  // switch further handshakes off, but cannot bring back one that the program options have
  // disabled.
  const Flags<PasswordFlag> options = g_security->FirstOptions();
  g_session.EmsiOff |= options.Has(PasswordFlag::kNoEmsi);
  g_session.Fts1Off |= options.Has(PasswordFlag::kNoFts1);
  g_session.ZedZapOff |= options.Has(PasswordFlag::kNoZedZap);
  g_session.YooHooOff |= options.Has(PasswordFlag::kNoYooHoo);
  g_session.RequestsRefusedForRemote = options.Has(PasswordFlag::kNoRequests);
  g_session.TimeSourceRemote = options.Has(PasswordFlag::kTimeSource);
}

// Some modems learn a new port rate only from a command, so they are taken off line for the change.
void FollowConnectRate() {
  if (g_port.ComRateLocked || g_loop.ScriptConnect) return;
  const int rate = g_port.ComCurrentRate;
  const bool resync = g_mailer.Has(MailerOption::kResyncAfterRateChange) && rate != g_port.ComLockedRate;
  if (resync) {
    WaitModemDelay();
    // Hayes-type modems recognise the escape sequence by the pause around it, hence a delay on
    // either side.
    SendModemCommand(BarsToCarriageReturns(g_mailer.Modem.EscapeCommand), Interpret::kNo);
    WaitModemDelay();
  }
  ComSetLine8N1(rate);
  if (resync) {
    // Sent after the port has changed, so that the modem sees this command at the new rate.
    SendModemCommand(BarsToCarriageReturns(g_mailer.Modem.OnlineCommand), Interpret::kNo);
    WaitModemDelay();
  }
}

}  // namespace

void SessionDriver(Connection& line, int32_t connect_rate, ConnectProgressWindow* window) {
  StartSession();
  SetConnectSpeed(connect_rate);
  if (g_call.WeCalled) {
    TakeCalledSystem();
  } else {
    ForgetRemote();
  }
  // Both branches above replace g_call.Remote, so a speed stored any earlier would be lost.
  g_call.Remote.Speed = g_port.ComCurrentRate;
  g_session.RequestsAllowed = RequestsAllowedNow(line.BitRate());
  FollowConnectRate();
  line.PurgeOutput();
  BuildLocalIdentity(g_call.FirstAddress());

  if (g_call.WeCalled) {
    OpenPlacedCall(line, window);
  } else {
    // The range is tested with the rate as connected, since ComCurrentRate may hold the substitute
    // for a split rate.
    OpenAnsweredCall(line, InBbsRange(connect_rate));
  }
}

}  // namespace qx
