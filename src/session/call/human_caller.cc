#include "session/call/human_caller.h"

#include "foundation/input/sounds.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/event_state.h"
#include "foundation/status/human_callers.h"
#include "foundation/status/loop_state.h"
#include "foundation/status/status_line.h"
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

}  // namespace

HumanCaller::HumanCaller(Connection& line, bool speed_allows_bbs)
    : line_(line), bbs_allowed_((speed_allows_bbs && g_mailer.Bbs.Level != 0) || !Welcome()) {}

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
    too_slow_text_sent_ = SendIntroFile(line_, g_mailer.Bbs.TooSlowFile);
  } else if (!Welcome()) {
    SendIntroFile(line_, g_mailer.Bbs.RefusalFile);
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
    HangUpCall(line_, nullptr);
  }
}

void HumanCaller::RefuseForSpeed() {
  ShowStatus(StatusMode::kActivity, "+ Rejecting incoming call at " + g_call.ConnectSpeedText + " BPS");
  line_.PurgeInput();
  if (!too_slow_text_sent_) SendIntroFile(line_, g_mailer.Bbs.TooSlowFile);
  DelayTenths(kReadingTenths);
  WaitForOutput(line_, kDrainTenths);
  HangUpCall(line_, nullptr);
}

void HumanCaller::PassToBbs() {
  ShowStatus(StatusMode::kActivity, "+ Incoming call at " + g_call.ConnectSpeedText + " BPS");
  WriteToLine(line_, "\r\n\r\n");
  if (!CallGoesOn(line_, nullptr)) return;

  PlayConnectTune();
  line_.PurgeInput();
  if (!SendIntroFile(line_, g_mailer.Bbs.PassOnFile)) WriteToLine(line_, g_system.BbsName + " is being loaded.\r\n\n");
  WaitForOutput(line_, kDrainTenths);
  if (!CallGoesOn(line_, nullptr)) return;

  ReleaseLine();
  if (!WriteCallerFile()) return;
  RunConnectProgram(ConnectProgram::kBbs);
  DelayTenths(kAfterBbsTenths);
  ReleaseLine();
}

void HumanCaller::ReleaseLine() {
  line_.PurgeInput();
  g_loop.CarrierSeen = false;
}

}  // namespace qx
