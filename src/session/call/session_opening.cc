/*
 * Holds the steps that placed and answered calls share while a handshake is chosen and carried
 * out. Bytes come in through Read until a handshake is recognised, and the method for that
 * handshake then finishes in Establish or AbortHandshake. Success, failure and abort pass through
 * End, which closes the window and saves the log and the statistics. A matched external-mail
 * string sets over_ directly in Read, without End.
 */
#include "session/call/session_opening.h"

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/call_statistics.h"
#include "foundation/status/status_line.h"
#include "mail/history/last_call.h"
#include "mail/outbound/work_files.h"
#include "session/call/connect_progress_window.h"
#include "session/call/ext_mail.h"
#include "session/call/hang_up.h"
#include "session/handshake/emsi_handshake.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/intro_text.h"
#include "session/handshake/yoohoo_handshake.h"

namespace qx {
namespace {

constexpr std::string_view kHandshakeFailure = "? Session handshake failure";
constexpr int kLastAcknowledgementTenths = 50;

}  // namespace

// No byte means either that the time ran out or that the opening is over, so callers need Over to
// tell the two apart. The byte that completes an external-mail string is not passed on.
std::optional<uint8_t> SessionOpening::Read(int tenths) {
  const std::optional<uint8_t> byte = over_ ? std::nullopt : ReadWaiting(line_, SetDeadline(tenths));
  if (!byte) return std::nullopt;
  if (!g_call.WeCalled) LogIntroChar(*byte);
  const CallSide side = g_call.WeCalled ? CallSide::kOutbound : CallSide::kInbound;
  over_ = MatchExtMailChar(static_cast<char>(*byte), side, window_);
  return over_ ? std::nullopt : byte;
}

bool SessionOpening::SessionAbortCheck() {
  // Testing over_ first keeps a finished opening from being hung up and closed a second time.
  if (!over_ && CallAbortCheck(line_, window_)) {
    // The main loop deals with the lost carrier of an answered call.
    if (g_call.WeCalled) HangUpCall(line_, window_);
    End();
  }
  return over_;
}

bool SessionOpening::ExchangeEmsiPackets() {
  if (g_call.WeCalled) {
    ReportHandshake(window_, "Sending EMSI handshake packet");
    // Old input is dropped before our packet goes out; doing so afterwards could discard the
    // reply.
    line_.PurgeInput();
    return EmsiSendData(line_, challenges_, window_) && EmsiReceiveData(line_, challenges_, window_);
  }
  ReportHandshake(window_, "  Receiving EMSI handshake packet");
  // The answering side receives first and sends second, the mirror image of the caller. In both
  // cases && skips the second half when the first fails.
  return EmsiReceiveData(line_, challenges_, window_) && EmsiSendData(line_, challenges_, window_);
}

void SessionOpening::RunEmsi() {
  if (!ExchangeEmsiPackets()) {
    AbortHandshake(kHandshakeFailure);
    return;
  }
  ReportHandshake(window_, g_call.WeCalled ? "Received EMSI handshake packet" : "  Sent EMSI handshake packet");
  // The remote's full address list is known only after the exchange, so its size can be used only
  // here.
  CreateNodeSessionSemaphores(g_call.RemoteAkas.size());
  Establish();
}

void SessionOpening::RunYooHoo() {
  if (!YooHooHandshake(line_, window_)) {
    AbortHandshake(kHandshakeFailure);
    return;
  }
  if (g_call.WeCalled) ReportHandshake(window_, "Received handshake packet");
  CreateNodeSessionSemaphores(1);
  Establish();
}

void SessionOpening::EstablishFts1() {
  g_session.Type = SessionType::kFts1;
  g_session.Protocol = SessionProtocol::kFts1;
  Establish();
}

void SessionOpening::Establish() {
  // A transfer begins by discarding unsent output, and the remote still waits for the end of the handshake.
  WaitForOutput(line_, kLastAcknowledgementTenths);
  g_session.SessionEstablished = true;
  // Counted before End, which saves the statistics, so that this session is included in them.
  ++(g_call.WeCalled ? g_statistics.Today.OutboundMailCalls : g_statistics.Today.InboundMailCalls);
  End();
}

void SessionOpening::AbortHandshake(std::string_view complaint) {
  // The window of a placed call covers the activity area until the line is down.
  if (!g_call.WeCalled) ShowStatus(StatusMode::kActivity, complaint);
  line_.PurgeInput();
  // Hanging up comes before the count and the save in CountFailure, so the line is not held while
  // files are written.
  HangUpCall(line_, window_);
  if (g_call.WeCalled) ShowStatus(StatusMode::kActivity, complaint);
  CountFailure();
}

void SessionOpening::ReportCarrierLost() {
  ShowStatus(StatusMode::kActivity, "? Carrier lost");
  CountFailure();
}

void SessionOpening::CountFailure() {
  ++g_statistics.Today.FailedSessions;
  End();
}

void SessionOpening::End() {
  over_ = true;
  // An answered call has no window.
  if (window_ != nullptr) window_->Close();
  CommitLog();
  SaveCallStatistics();
}

}  // namespace qx
