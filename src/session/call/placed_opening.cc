#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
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
  explicit PlacedOpening(ConnectProgressWindow* window) : SessionOpening(window) {}

  void Run() {
    const bool awake = WakeRemote();
    if (!awake && !Over() && ComCarrier()) SetCallOutcome(CallOutcome::kUndialable);
    if (!awake) return GiveUp(kNoResponse);

    WaitForQuiet();
    if (!InTime()) return GiveUp("? Too much garbage, session aborted");

    ComPurgeInput();
    Negotiate();
    GiveUp("? Fatal timeout, session aborted");
  }

 private:
  bool InTime() { return ComCarrier() && !DeadlinePassed(limit_) && !SessionAbortCheck(); }

  void GiveUp(std::string_view complaint) {
    if (Over()) return;
    if (ComCarrier()) {
      AbortHandshake(complaint);
    } else {
      ReportCarrierLost();
    }
  }

  // True once a whole line has come.
  bool WakeRemote() {
    if (!ComCharReady()) ComPutChar(ascii::kCr);
    while (InTime()) {
      for (auto byte = Read(kFirstByteTenths); byte && InTime(); byte = Read(kNextByteTenths)) {
        if (TakeGreeting(*byte)) return true;
      }
      if (!InTime()) break;
      window_->Status("Initiating remote");
      ComPutChar(' ');
      DelayTenths(1);
      ComPutChar(ascii::kCr);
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
      if (line_.size() > kLongLine && !interrupted && !Over()) {
        ComPutChar(ascii::kVt);
        interrupted = true;
      }
    }
  }

  // True when the byte has ended a line, which is then shown.
  bool TakeGreeting(uint8_t byte) {
    if (byte == ascii::kCr) {
      window_->Line(line_);
      line_.clear();
      return true;
    }
    if (byte >= ' ' && line_.size() < kMaxTextLength) line_ += static_cast<char>(byte);
    DetectEmsi(byte);
    return false;
  }

  void DetectEmsi(uint8_t byte) {
    if (g_session.EmsiOff) return;
    if (emsi_.Add(byte) && IsEmsiSequence(emsi_.Text(), "REQ")) {
      EmsiSendSequence("INQ");
      RunEmsi();
    } else if (challenges_.Remote.empty() && BeginsMd5Challenge(emsi_.Text())) {
      challenges_.Remote = ReceiveMd5Challenge(emsi_.Text(), window_);
      emsi_.Clear();
    }
  }

  void Offer() {
    if (!g_session.EmsiOff) {
      if (!challenges_.Own.empty() && challenges_.Remote.empty()) EmsiSendSequence("M5R", EmsiEnding::kNone);
      EmsiSendSequence("INQ", EmsiEnding::kNone);
      EmsiSendSequence("INQ", EmsiEnding::kNone);
      emsi_.Clear();
    }
    if (!g_session.YooHooOff) ComPutChar(kYooHoo);
    if (!g_session.Fts1Off) ComPutChar(kTsync);
    window_->Status("Attempting to establish mail session");
    if (!g_session.EmsiOff) ComPutChar(ascii::kCr);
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
  std::string line_;
};

}  // namespace

void OpenPlacedCall(ConnectProgressWindow* window) { PlacedOpening(window).Run(); }

}  // namespace qx
