#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "line/watch/external_semaphores.h"
#include "session/call/human_caller.h"
#include "session/call/session_opening.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/intro_text.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

constexpr int kEscapesOfAHuman = 2;
constexpr int kYooHoosToBelieve = 2;
constexpr int kTsyncsToBelieve = 3;

constexpr int kWakeUpTenths = 60;
constexpr int kSettleTenths = 2;
constexpr int kReadTenths = 5;
constexpr int kFirstRepeatTenths = 50;
constexpr int kRepeatTenths = 20;
constexpr int kAfterTsyncTenths = 70;

int HandshakeTenths() { return g_mailer.HandshakeSeconds * kTenthsPerSecond; }

bool IsWakeUpKey(uint8_t byte) { return byte == ascii::kCr || byte == ' '; }

class AnsweredOpening : SessionOpening {
 public:
  AnsweredOpening(Connection& line, bool speed_allows_bbs)
      : SessionOpening(line, nullptr), human_(line, speed_allows_bbs) {}

  void Run() {
    WaitForCaller();
    if (Over()) return;
    const bool mailers_welcome = !g_mailer.Has(MailerOption::kHumanCallersOnly);
    WriteToLine(line_, "\r\r" + std::string(kProductId) + " " + std::string(kProgramVersion) + "\r\n\r\n");
    if (mailers_welcome) OfferEmsi();
    WriteToLine(line_, human_.Message());
    if (!StartsHandshake(PeekWaiting(line_).value_or(ascii::kNul))) human_.SendRefusalText();

    if (mailers_welcome) Listen();
    if (Over()) return;
    CommitLog();
    human_.TakeOrRefuse();
  }

 private:
  // Without error correction the first seconds of a connection may be noise, so the caller is to speak first.
  void WaitForCaller() {
    if (line_.HasErrorCorrection()) {
      DelayTenths(kSettleTenths);
      line_.PurgeInput();
      return;
    }
    const Deadline limit = SetDeadline(kWakeUpTenths);
    int wake_up_keys = 0;
    int escapes = 0;
    while (wake_up_keys < 2 && escapes < kEscapesOfAHuman && !DeadlinePassed(limit) && !SessionAbortCheck()) {
      const uint8_t byte = Read(1).value_or(ascii::kNul);
      if (IsWakeUpKey(byte)) ++wake_up_keys;
      if (byte == ascii::kEsc) ++escapes;
    }
  }

  void OfferEmsi() {
    if (g_session.EmsiOff) return;
    if (!challenges_.Own.empty()) {
      SendMd5Challenge(line_, challenges_.Own, EmsiEnding::kNone);
      PutByte(line_, ascii::kLf);
    }
    EmsiSendSequence(line_, "REQ");
  }

  bool EmsiComesNext() { return !g_session.EmsiOff && PeekWaiting(line_) == '*'; }

  bool TimeIsUp() const { return DeadlinePassed(limit_) || DeadlinePassed(answer_limit_); }

  void Listen() {
    limit_ = SetDeadline(HandshakeTenths() * 3 / 2);
    answer_limit_ = SetDeadline(HandshakeTenths());
    repeat_ = SetDeadline(kFirstRepeatTenths);
    while (!SessionAbortCheck() && escapes_ < kEscapesOfAHuman && !TimeIsUp()) {
      if (const std::optional<uint8_t> byte = NextByte()) {
        Take(*byte);
        previous_ = *byte;
      }
    }
    if (!Over() && DeadlinePassed(answer_limit_) && tsyncs_ > 0) EstablishFts1();
  }

  // Silence behind a request for a session confirms it: noise would have gone on.
  std::optional<uint8_t> NextByte() {
    const std::optional<uint8_t> byte = Read(kReadTenths);
    if (byte || Over() || !DeadlinePassed(repeat_)) return byte;
    if (yoohoos_ > 0) return kYooHoo;
    if (tsyncs_ > 0) return kTsync;
    repeat_ = SetDeadline(kRepeatTenths);
    return std::nullopt;
  }

  void Take(uint8_t byte) {
    if (byte == ascii::kEsc) {
      if (HumanCaller::Welcome()) ++escapes_;
      yoohoos_ = tsyncs_ = 0;
      return;
    }
    escapes_ = 0;
    if (byte == kYooHoo) {
      if (!g_session.YooHooOff && !EmsiComesNext()) TakeYooHoo();
    } else if (byte == kTsync) {
      if (!g_session.Fts1Off && !EmsiComesNext()) TakeTsync();
    } else if (IsWakeUpKey(byte)) {
      TakeWakeUpKey();
    } else if (!g_session.EmsiOff) {
      TakeEmsiCharacter(byte);
    }
  }

  void TakeYooHoo() {
    repeat_ = SetDeadline(kRepeatTenths);
    if (++yoohoos_ == kYooHoosToBelieve) RunYooHoo();
  }

  void TakeTsync() {
    if (tsyncs_ == 0) answer_limit_ = SetDeadline(kAfterTsyncTenths);
    repeat_ = SetDeadline(kRepeatTenths);
    if (++tsyncs_ == kTsyncsToBelieve) EstablishFts1();
  }

  // The caller has not seen the greeting, or asks for it again.
  void TakeWakeUpKey() {
    const std::optional<uint8_t> next = SkipToHandshake();
    if (Over()) return;
    if (!EmsiComesNext()) OfferEmsi();
    WriteToLine(line_, human_.Message());

    // A mailer that offers every handshake at once ends the offer with a carriage return. If that undid the offer, no
    // such mailer could reach a system that has EMSI off.
    if (previous_ == kYooHoo || previous_ == kTsync) return;
    if (!woken_) answer_limit_ = SetDeadline(HandshakeTenths());
    woken_ = true;
    yoohoos_ = 0;
    if (next != kTsync || tsyncs_ != kTsyncsToBelieve - 1) tsyncs_ = 0;
  }

  // Drops what has arrived, up to the first byte of a handshake, which stays and is returned.
  std::optional<uint8_t> SkipToHandshake() {
    while (!Over() && !TimeIsUp()) {
      const std::optional<uint8_t> next = PeekWaiting(line_);
      if (!next || next == kYooHoo || next == kTsync || EmsiComesNext()) return next;
      Read(0);
    }
    return std::nullopt;
  }

  void TakeEmsiCharacter(uint8_t byte) {
    if (byte == '*') yoohoos_ = tsyncs_ = 0;
    if (!emsi_.Add(byte)) return;
    if (IsEmsiSequence(emsi_.Text(), "M5R")) {
      SendMd5Challenge(line_, challenges_.Own, EmsiEnding::kCarriageReturn);
    } else if (IsEmsiSequence(emsi_.Text(), "INQ")) {
      RunEmsi();
    } else if (IsEmsiSequence(emsi_.Text(), "CLI")) {
      escapes_ = kEscapesOfAHuman;
    }
  }

  HumanCaller human_;
  Deadline limit_;
  Deadline answer_limit_;
  Deadline repeat_;
  int escapes_ = 0;
  int yoohoos_ = 0;
  int tsyncs_ = 0;
  uint8_t previous_ = ascii::kNul;
  bool woken_ = false;
};

}  // namespace

void OpenAnsweredCall(Connection& line, bool speed_allows_bbs) {
  RefreshSemaphoreFlags();
  AnsweredOpening(line, speed_allows_bbs).Run();
}

}  // namespace qx
