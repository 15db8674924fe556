#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "mail/outbound/call_list.h"
#include "session/call/connect_progress_window.h"
#include "session/call/session_opening.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/security_manager.h"

namespace qx {
namespace {

constexpr std::string_view kNoResponse = "? No response from remote system";

constexpr int kOpeningTenths = 400;
constexpr int kFirstByteTenths = 10;
constexpr int kNextByteTenths = 5;
constexpr int kSettleTenths = 10;
constexpr int kFirstRepeatTenths = 25;
constexpr int kRepeatTenths = 30;
constexpr int kFts1Tenths = 120;

// A line longer than this is a BBS's welcome screen, which Ctrl-K may cut short.
constexpr size_t kLongLine = 50;

// How an Xmodem receiver asks for a file, as it may arrive.
constexpr CharSet kFileRequests{
    std::string_view("\0\xFF\x01\xFE\x15"
                     "C",
                     6)};
constexpr int kFileRequestsToBelieve = 2;

class PlacedOpening : SessionOpening {
 public:
  PlacedOpening(Connection& line, ConnectProgressWindow* window) : SessionOpening(line, window) {}

  void Run() {
    const bool awake = WakeRemote();
    if (!awake && !Over() && line_.Carrier()) SetCallOutcome(CallOutcome::kUndialable);
    if (!awake) return GiveUp(kNoResponse);

    WaitForQuiet();
    if (!InTime()) return GiveUp("? Too much garbage, session aborted");

    line_.PurgeInput();
    Negotiate();
    GiveUp("? Fatal timeout, session aborted");
  }

 private:
  bool InTime() { return line_.Carrier() && !DeadlinePassed(limit_) && !SessionAbortCheck(); }

  void GiveUp(std::string_view complaint) {
    if (Over()) return;
    if (line_.Carrier()) {
      AbortHandshake(complaint);
    } else {
      ReportCarrierLost();
    }
  }

  // True once a whole line has come.
  bool WakeRemote() {
    if (line_.Peek().empty()) PutByte(line_, ascii::kCr);
    while (InTime()) {
      for (auto byte = Read(kFirstByteTenths); byte && InTime(); byte = Read(kNextByteTenths)) {
        if (TakeGreeting(*byte)) return true;
      }
      if (!InTime()) break;
      window_->Status("Initiating remote");
      PutByte(line_, ' ');
      DelayTenths(1);
      PutByte(line_, ascii::kCr);
    }
    return false;
  }

  void WaitForQuiet() {
    window_->Status("Waiting for line to settle down");
    DelayTenths(kSettleTenths);
    bool interrupted = false;
    while (InTime()) {
      const std::optional<uint8_t> byte = Read(kNextByteTenths);
      if (!byte) return;
      TakeGreeting(*byte);
      if (greeting_.size() > kLongLine && !interrupted && !Over()) {
        PutByte(line_, ascii::kVt);
        interrupted = true;
      }
    }
  }

  // True when the byte has ended a line, which is then shown.
  bool TakeGreeting(uint8_t byte) {
    if (byte == ascii::kCr) {
      window_->Line(greeting_);
      greeting_.clear();
      return true;
    }
    if (byte >= ' ' && greeting_.size() < kMaxTextLength) greeting_ += static_cast<char>(byte);
    DetectEmsi(byte);
    return false;
  }

  void DetectEmsi(uint8_t byte) {
    if (g_session.EmsiOff) return;
    if (emsi_.Add(byte) && IsEmsiSequence(emsi_.Text(), "REQ")) {
      EmsiSendSequence(line_, "INQ");
      RunEmsi();
    } else if (challenges_.Remote.empty() && BeginsMd5Challenge(emsi_.Text())) {
      challenges_.Remote = ReceiveMd5Challenge(line_, emsi_.Text(), window_);
      emsi_.Clear();
    }
  }

  void Offer() {
    if (!g_session.EmsiOff) {
      if (!challenges_.Own.empty() && challenges_.Remote.empty()) EmsiSendSequence(line_, "M5R", EmsiEnding::kNone);
      EmsiSendSequence(line_, "INQ", EmsiEnding::kNone);
      EmsiSendSequence(line_, "INQ", EmsiEnding::kNone);
      emsi_.Clear();
    }
    if (!g_session.YooHooOff) PutByte(line_, kYooHoo);
    if (!g_session.Fts1Off) PutByte(line_, kTsync);
    window_->Status("Attempting to establish mail session");
    if (!g_session.EmsiOff) PutByte(line_, ascii::kCr);
  }

  void Negotiate() {
    const Deadline fts1_limit = SetDeadline(kFts1Tenths);
    Deadline repeat = SetDeadline(kFirstRepeatTenths);
    // Until the second offer is due, a "CC" may yet turn out to be part of a greeting.
    const Deadline greeting_over = repeat;
    int file_requests = 0;

    Offer();
    while (InTime()) {
      const bool asked = file_requests >= kFileRequestsToBelieve && DeadlinePassed(greeting_over);
      if (!g_session.Fts1Off && (asked || DeadlinePassed(fts1_limit))) return FallBackToFts1(asked);
      if (DeadlinePassed(repeat)) {
        Offer();
        repeat = SetDeadline(kRepeatTenths);
      }
      const std::optional<uint8_t> byte = Read(kFirstByteTenths);
      if (!byte) continue;
      if (*byte == ascii::kEnq && !g_session.YooHooOff) return RunYooHoo();
      DetectEmsi(*byte);
      file_requests = kFileRequests.Has(static_cast<char>(*byte)) ? file_requests + 1 : 0;
    }
  }

  void FallBackToFts1(bool answered) {
    if (!answered) {
      window_->Status(kNoResponse);
      g_session.NoResponse = true;
    }
    g_call.Local.Password = g_security->FirstPassword();
    EstablishFts1();
  }

  const Deadline limit_ = SetDeadline(kOpeningTenths);
  std::string greeting_;
};

}  // namespace

void OpenPlacedCall(Connection& line, ConnectProgressWindow* window) { PlacedOpening(line, window).Run(); }

}  // namespace qx
