#include "session/call/human_caller.h"

#include "foundation/input/sounds.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
#include "line/port/port.h"
#include "mail/history/last_call.h"
#include "session/call/caller_file.h"
#include "session/call/connect_programs.h"
#include "session/call/hang_up.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/intro_text.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"
#include "startup/semaphores.h"

namespace qx {
namespace {

constexpr int kReadingTenths = 30;
constexpr int kDrainTenths = 600;
constexpr int kAfterBbsTenths = 20;

void ReleaseLine() {
  ComPurgeInput();
  g_loop.CarrierSeen = false;
}

}  // namespace

HumanCaller::HumanCaller(bool speed_allows_bbs)
    : bbs_allowed_((speed_allows_bbs && g_mailer.Bbs.Level != 0) || !Welcome()) {}

bool HumanCaller::Welcome() { return !g_mailer.Has(MailerOption::kMailOnly) && !g_human_callers.RefuseHumanCallers; }

std::string HumanCaller::Message() const { return "\r\r" + MessageText() + "\r\r"; }

std::string HumanCaller::MessageText() const {
  if (Welcome() && bbs_allowed_) return "\r\rPress <Esc> twice for " + g_system.BbsName;
  const std::string& explaining_file = Welcome() ? g_mailer.Bbs.TooSlowFile : g_mailer.Bbs.RefusalFile;
  if (!explaining_file.empty()) return "\r\r";
  if (Welcome()) {
    return "This system does not support interactive calls at " + g_call.ConnectSpeedText + "BPS. Please hang up.\r";
  }
  if (g_mailer.Has(MailerOption::kMailOnly)) return "Mail-only system. Please hang up.\r";
  if (!g_events.Has(EventFlag::kAllowUsers)) return "Processing network mail only. Please hang up.\r";
  return "The system does not allow human callers right now.\r";
}

void HumanCaller::SendRefusalText() {
  if (!bbs_allowed_) {
    too_slow_text_sent_ = SendIntroFile(g_mailer.Bbs.TooSlowFile);
  } else if (!Welcome()) {
    SendIntroFile(g_mailer.Bbs.RefusalFile);
  }
}

void HumanCaller::TakeOrRefuse() {
  DeleteInSessionSemaphore();
  ++g_statistics.Today.NonMailCalls;
  SaveCallStatistics();

  if (!bbs_allowed_) {
    RefuseForSpeed();
  } else if (Welcome()) {
    PassToBbs();
  } else {
    ShowStatus(StatusMode::kActivity, "+ Rejecting human caller");
    HangUpCall(nullptr);
  }
}

void HumanCaller::RefuseForSpeed() {
  ShowStatus(StatusMode::kActivity, "+ Rejecting incoming call at " + g_call.ConnectSpeedText + " BPS");
  ComPurgeInput();
  if (!too_slow_text_sent_) SendIntroFile(g_mailer.Bbs.TooSlowFile);
  DelayTenths(kReadingTenths);
  WaitForOutput(kDrainTenths);
  HangUpCall(nullptr);
}

void HumanCaller::PassToBbs() {
  ShowStatus(StatusMode::kActivity, "+ Incoming call at " + g_call.ConnectSpeedText + " BPS");
  ComWriteBlock("\r\n\r\n");
  if (!CallGoesOn(nullptr)) return;

  PlayConnectTune();
  ComPurgeInput();
  if (!SendIntroFile(g_mailer.Bbs.PassOnFile)) ComWriteBlock(g_system.BbsName + " is being loaded.\r\n\n");
  WaitForOutput(kDrainTenths);
  if (!CallGoesOn(nullptr)) return;

  ReleaseLine();
  if (!WriteCallerFile()) return;
  RunConnectProgram(ConnectProgram::kBbs);
  DelayTenths(kAfterBbsTenths);
  ReleaseLine();
}

}  // namespace qx
