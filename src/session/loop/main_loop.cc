#include "session/loop/main_loop.h"

#include <string>
#include <utility>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/same_path.h"
#include "foundation/input/keyboard.h"
#include "foundation/input/keyboard_lock.h"
#include "foundation/input/sounds.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/status/status_line.h"
#include "foundation/time/now.h"
#include "line/modem/connect_line.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/events/event_scheduler.h"
#include "mail/outbound/call_list.h"
#include "mail/outbound/outbound_state.h"
#include "mail/outbound/work_files.h"
#include "mail/send/send_list.h"
#include "mail/store/server_requests.h"
#include "mail/unpack/unpacker.h"
#include "session/call/connect_programs.h"
#include "session/call/ext_mail.h"
#include "session/call/hang_up.h"
#include "session/loop/answering.h"
#include "session/loop/connected_call.h"
#include "session/loop/idle_step.h"
#include "startup/activity_monitor.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/exit.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

using enum ModemResultCode;

constexpr int kCarrierSettleTenths = 20;
constexpr int kNoConnectLimitSeconds = 30;
constexpr int kAfterCarrierLossTenths = 15;
constexpr int kAfterHangUpTenths = 20;
constexpr int kCallBehindInitTenths = 11;
// A modem initialisation puts off a call that would come sooner by at most this.
constexpr int kCallComingTenths = 30;

void TakeOverOutboundState() {
  CheckExternalSemaphores({.RecordOnly = true, .Force = true});
  TouchAliveSemaphore();
  SetIdleStatusText(/*with_events=*/true);
  RunEventScheduler();
  g_pending.SchedulerRanAtStart = true;
  g_pending.OutboundRescanPending = false;
  ControlOutboundState(OutboundAction::kLoad);
  if (!g_pending.OutboundRescanPending) g_pending.MailWaiting = LogOutboundSummary(SummaryMode::kCheckEventEnd);
}

// What arrived before the last run ended. The received-files list is read once, whichever directories there are.
void UnpackLeftoverMail() {
  const auto unpack = [](const std::string& directory, ReceivedList list) {
    g_directories.CurrentInbound = directory;
    UnpackReceivedMail(ConferenceMail::kIgnore, list);
    if (g_pending.MailUnpacked) g_pending.OutboundScanPending = true;
  };
  unpack(g_directories.SecureInbound, ReceivedList::kProcess);
  if (!IsSamePath(g_directories.SecureInbound, g_directories.Inbound))
    unpack(g_directories.Inbound, ReceivedList::kSkip);
}

void DeleteLeftoverFiles() {
  KesDeleteFile(SendListFileName());
  DeleteCancelSemaphore();
  ReleaseServerSemaphore();
  ForceDeleteInSessionSemaphore();
  DeleteInExitSemaphore();
  DeleteTaskRequestFiles();
}

void ShowResult() { ShowStatus(StatusMode::kModemList, ShortModemResult(g_modem.ModemResponseLine)); }
void LogResult() { LogWrite("= " + g_modem.ModemResponseLine); }

void RestorePortRate() {
  if (g_mailer.Has(MailerOption::kBusyByDtr)) {
    ModemTrace("Lowering DTR");
    ComLowerDtr();
  }
  WaitModemDelay();
  if (!g_port.ComRateLocked) ComSetLine8N1(g_port.ComLockedRate);
  RaiseLowDtr();
  WaitModemDelay();
}

void RequestImmediateCall() {
  LoopTimers& timers = g_loop_timers;
  timers.SemaphorePollDeadline = SetDeadline(0);
  const bool init_first = DeadlineWithin(timers.ModemInitDeadline, kCallBehindInitTenths);
  timers.DialTimer = SetDeadline(init_first ? kCallBehindInitTenths : 1);
}

// A key that the program put back, such as the Alt-F9 with which console services hands over to the static queue,
// would open a screen that the modem's answers to the coming call or initialisation close at once. It waits until
// they are over; a call reads only what the operator types.
bool PushedKeyWaitsForCall() {
  if (!PushedKeyWaiting() || PeekKeyWord() == Key::kAltQ) return false;
  const bool call_coming =
      g_pending.MailWaiting && !g_activity.NoCalls && DeadlineWithin(g_loop_timers.DialTimer, kCallComingTenths);
  return call_coming || g_pending.AnyScanPending() || DeadlinePassed(g_loop_timers.ModemInitDeadline);
}

void ServeKey() {
  if (!KeyAvailable()) return;
  // A console screen would take an unread response of the modem for a call, and close at once.
  if (ComCharReady() && !ComCarrier()) return;
  if (PushedKeyWaitsForCall()) return;
  const Key key = GetKey();
  WakeScreen();
  if (!FeedKeyboardLock(key)) return;
  if (key == Key::kSpace) {
    RequestImmediateCall();
  } else if (!g_console_key_hook(key) && key != Key::kEsc) {
    ErrorBeep();
  }
}

// Where the loop stands follows from the flags: ringing and answering from `g_ring`, carrier without a connect from
// `g_loop`. A call is served from its connect to its end within one pass.
class MainLoop {
 public:
  MainLoop() {
    g_activity.ActivityStatusBits = {};
    ComPurgeInput();
    g_dialog_profile.EditShellKeyEnabled = true;
    TakeOverOutboundState();
    UnpackLeftoverMail();
    ResetModemState();
    g_loop_timers.ModemInitDeadline = SetDeadline(0);
    g_loop_timers.FullModemInit = g_loop_timers.ShowIdleAfterInit = true;
    ScheduleFirstCall();
    DeleteLeftoverFiles();
    g_activity.State = ActivityState::kWaiting | ActivityState::kAlive;
    UpdateActivityMonitor();
    carrier_at_start_ = ComCarrier();
  }

  void RunPass() {
    const ModemResultCode code = pending_result_ != kNone ? std::exchange(pending_result_, kNone) : ReadModemResult();
    if (code == kNone) {
      AnswerIfDue();
    } else {
      Dispatch(code == kSecondRing && g_mailer.Has(ExtraOption::kIgnoreSecondRing) ? kBusy : code);
      ClearModemResponse();
    }
    UpdateClockDisplay();
    WatchCarrier();
    ServeKey();
  }

 private:
  void Dispatch(ModemResultCode code) {
    const bool dialled = std::exchange(call_dialled_, false);
    if (code == kVoice && !g_call.WeCalled && !dialled && TakeVoiceCall()) return;
    if (IsConnect(code)) return TakeConnect(code);
    switch (code) {
      case kOk:
      case kError:
      case kNoDialTone:
      case kVoice:
      case kBusy:
      case kNoCarrier:
        return TakeFailure(code);
      case kRing:
      case kSecondRing:
        return TakeRingLine(code);
      case kConnecting:
      case kAlerting:
      case kCallSent:
        return LogResult();
      case kAutoStream:
        LogResult();
        break;
      case kOtherLine:
        TakeCallerIdLine();
        break;
      default:
        if (!texts_.Keep(code, g_modem.ModemResponseLine)) return;
    }
    HandedToExtMail();
  }

  // True when the response line has matched an external-mail string and that call is over.
  bool HandedToExtMail() {
    const std::string line = g_modem.ModemResponseLine;
    if (!MatchExtMailString(line, g_call.WeCalled ? CallSide::kOutbound : CallSide::kInbound)) return false;
    ForgetConnection();
    EndCall();
    return true;
  }

  bool TakeVoiceCall() {
    FixUpCallerId();
    if (g_mailer.VoiceLevel < kLowestProgramLevel) return HandedToExtMail();
    ShowResult();
    DeleteInSessionSemaphore();
    LogResult();
    RunConnectProgram(ConnectProgram::kVoice);
    ForgetConnection();
    EndCall();
    return true;
  }

  void TakeConnect(ModemResultCode code) {
    // A call hard on the heels of another leaves no idle moment, and its session starts the received-files list anew.
    if (g_pending.ReceivedMailPending) UnpackMail();
    StartElapsedClock();
    // The dialler has done this for a call of ours.
    if (!g_call.WeCalled) {
      HandleModemConnect(texts_, code);
      FixUpCallerId();
    }
    EndCall(ServeConnect(code));
  }

  void TakeFailure(ModemResultCode code) {
    ShowResult();
    if (code != kOk) {
      DeleteInSessionSemaphore();
      LogResult();
      g_loop_timers.ModemInitDeadline = SetDeadline(0);
      ResetModemState();
    }
    if (HandedToExtMail()) return;
    const bool outcome_ok = code != kVoice || !g_call.WeCalled || CountVoiceAnswer();
    if (PortOffConfiguredRate()) {
      ComSetLine8N1(g_port.ComLockedRate);
      SendConfiguredCommand(g_mailer.Modem.AfterCallCommand);
    }
    g_call.WeCalled = false;
    g_ring.RingCount = 0;
    g_ring.RingDownCounter.reset();
    if (!outcome_ok) ExitWithReason(ExitReason::kExternalError);
  }

  void TakeRingLine(ModemResultCode code) {
    DeleteInSessionSemaphore();
    g_call.WeCalled = g_loop.ScriptConnect = false;
    if (HandedToExtMail()) return;
    TakeRing(code);
    ShowResult();
    LogResult();
    RefreshSemaphoreFlags();
    CheckExternalSemaphores();
  }

  void EndCall(bool outcome_ok = true) {
    texts_ = {};
    carrier_settle_ = kDeadlineOff;
    PostCallReset();
    if (!outcome_ok) ExitWithReason(ExitReason::kExternalError);
  }

  void WatchCarrier() {
    const bool carrier = ComCarrier();
    if (!g_loop.CarrierSeen) {
      if (carrier) return TakeNewCarrier();
      if (!carrier_settle_.IsOn()) RunIdleStep();
    } else if (!carrier) {
      if (!carrier_settle_.IsOn() || DeadlinePassed(carrier_settle_)) TakeCarrierLoss();
    } else if (g_loop.NoConnectSeconds > kNoConnectLimitSeconds) {
      DropCarrierWithoutConnect();
    }
  }

  void RunIdleStep() {
    const std::optional<CallReport> call = idle_step_.Run();
    if (!call) return;
    texts_ = {};
    call_dialled_ = call->CallDialled;
    pending_result_ = call->PendingResult;
  }

  void TakeNewCarrier() {
    ShowStatus(StatusMode::kActivityOnly, "  Carrier detected");
    g_loop.NoConnectSeconds = 0;
    g_loop.CarrierSeen = true;
    carrier_settle_ = SetDeadline(kCarrierSettleTenths);
    if (g_call.WeCalled && g_loop.ScriptConnect) {
      EndCall(ServeScriptConnect());
    } else if (std::exchange(carrier_at_start_, false)) {
      // A call left over from before the start: no connect line will come for it.
      g_loop.NoConnectSeconds = kNoConnectLimitSeconds + 1;
    }
  }

  void TakeCarrierLoss() {
    ShowStatus(StatusMode::kActivityOnly, "  Carrier lost");
    ResetModemState();
    carrier_settle_ = kDeadlineOff;
    g_loop.NoConnectSeconds.reset();
    g_loop.CarrierSeen = false;
    DelayTenths(kAfterCarrierLossTenths);
    if (g_port.ComCurrentRate != g_port.ComLockedRate) RestorePortRate();
    SendConfiguredCommand(g_mailer.Modem.AfterCallCommand);
    WaitModemDelay();
    if (!g_pending.ReceivedMailPending) ShowStatus(StatusMode::kActivity, g_log_settings.IdleStatusText);
    g_loop_timers.ModemInitDeadline = SetDeadline(0);
    DeleteInSessionSemaphore();
    ClearModemResponse();
  }

  void DropCarrierWithoutConnect() {
    ResetModemState();
    ClearModemResponse();
    ShowStatus(StatusMode::kActivity, kTerminatingCall);
    carrier_settle_ = kDeadlineOff;
    DropLine();
    if (ComCarrier()) ExitWithReason(ExitReason::kModemNotResponding);
    g_loop_timers.ModemInitDeadline = SetDeadline(0);
    DelayTenths(kAfterHangUpTenths);
    DeleteInSessionSemaphore();
  }

  IdleStep idle_step_;
  // The dialler's connect, which the next pass acts on.
  ModemResultCode pending_result_ = kNone;
  ConnectTexts texts_;
  // No result has come since the dialler was at work.
  bool call_dialled_ = false;
  bool carrier_at_start_ = false;
  // A carrier that has just come up may flicker until then.
  Deadline carrier_settle_;
};

}  // namespace

void MailerMainLoop() {
  MainLoop loop;
  while (true) loop.RunPass();
}

}  // namespace qx
