/*
 * Runs both sides of a session in which single bytes settle who sends next. The caller sends its
 * mail, then waits in PickupWait and answers what the remote offers until the time is up or the
 * call ends. The answering side takes the packet first, because it names the caller, and only then
 * packs, receives the files and serves the caller. XpOnly decides on both sides in which form
 * requests travel, so the remote's nodelist flags have to be known before packing.
 */
#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/event_state.h"
#include "foundation/status/session_window.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "mail/send/packer.h"
#include "mail/send/send_list.h"
#include "session/call/exchange.h"
#include "session/call/fts1_send.h"
#include "session/handshake/flag_lists.h"
#include "session/handshake/handshake_line.h"
#include "session/request/bark.h"
#include "session/request/request_server.h"
#include "transfer/support/connection.h"
#include "transfer/support/transfer_state.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {
namespace {

constexpr int kPickupTenths = 300;
constexpr int kOfferTenths = 200;
constexpr int kTickTenths = 10;
constexpr int kRepeatRequestOfferTenths = 50;

void Report(std::string_view text) { TheSessionWindow().LogLine(text); }

// An Xmodem receiver waits for a file.
bool AsksForFile(uint8_t byte) { return byte == ascii::kSoh || byte == 'C' || byte == ascii::kNak; }

// The remote takes file requests only by the BARK protocol.
bool XpOnly() {
  const std::string flags = JoinFlagLists({g_call.Remote.NodelistFlags});
  // The commas keep a longer flag that merely contains these letters from matching. A remote that
  // lists both XP and XA does not count as limited to BARK.
  return Contains(flags, ",XP,") && !Contains(flags, ",XA,");
}

bool HaveBarkRequests() { return XpOnly() && g_send_list->RequestListsPresent(); }

// Without BARK only the caller can send a request list, in its own batch.
bool PackMail(PackScope scope) {
  const RequestForm without_bark = g_call.WeCalled ? RequestForm::kText : RequestForm::kNone;
  return PackMailForRemote(StatusMode::kSession, scope, XpOnly() ? RequestForm::kBark : without_bark);
}

ReceiveOutcome ReceiveMailPacket() {
  TheSessionWindow().SetDirection(TransferDirection::kReceiving);
  const ReceiveOutcome outcome = XmodemFamilyReceive(CurrentTransferContext(), {.Fts1Packet = true});
  CommitLog();
  return outcome;
}

// The packet may have made the session secure, so the context is a new one.
bool ReceiveAttachedFiles() {
  const bool received = XmodemFamilyReceiveBatch(CurrentTransferContext());
  CommitLog();
  return received;
}

void ReportRemoteProgram() { Report("~ Using: " + g_session.RemoteMailerText); }

void HangUp() {
  ComPurgeInput();
  if (ComCarrier()) DropLine();
}

// The calling side, once its own mail is out.
class PickupWait {
 public:
  // False when a batch that the remote offered broke off.
  bool Run() {
    // Set before the wait, so that a remote which offers nothing also leaves a clean end.
    g_transfer.ReceiveCleanEnd = true;
    // Turns the remote's offer down at once instead of letting it wait; CAN is the byte that
    // OfferMail and OfferBarkRequests take as a refusal.
    if (!pick_ && XpOnly()) ComPutChar(ascii::kCan);
    CommitLog();
    while (!DeadlinePassed(limit_) && CallGoesOn(PortConnection(), nullptr)) {
      // Wakes at the nearer of the two deadlines. A read that times out becomes NUL, which fits
      // none of the byte tests in Answer and so reaches its tick.
      const uint8_t byte = ReadBefore(PortConnection(), EarlierOf(limit_, tick_), nullptr).value_or(ascii::kNul);
      if (byte == kTsync && pick_) {
        if (!PickUp()) {
          ReportReceiveFailed();
          return false;
        }
      } else {
        Answer(byte);
      }
    }
    return true;
  }

 private:
  // The first test that fits decides, so the order matters: a SYN that may be served has to be
  // caught before the test that refuses it. Branches that did real work restart the wait, while
  // refusals leave the limit running, so a remote that only repeats itself cannot hold the line
  // for ever.
  void Answer(uint8_t byte) {
    if (byte == ascii::kSyn && XpOnly() && pick_ && g_session.RequestsAllowed) {
      ServeBarkRequests(requests_);
      RestartWait();
    } else if (byte == kTsync || (byte == ascii::kSyn && XpOnly())) {
      ComPutChar(ascii::kCan);
    } else if (AsksForFile(byte)) {
      // Our mail is already out, so a remote that asks for a file is told that there are no more.
      ComPutChar(ascii::kEot);
    } else if (byte == ascii::kEnq && bark_requests_waiting_) {
      // Cleared before sending, so the request lists go out once and a later ENQ is answered with
      // ETB.
      bark_requests_waiting_ = false;
      SendBarkRequests(PortConnection());
      RestartWait();
    } else if (byte == ascii::kEnq) {
      ComPutChar(ascii::kEtb);
    } else if (DeadlinePassed(tick_)) {
      // Prompts a silent remote about once a second. OfferBarkRequests, on the other side, answers
      // a SUB by repeating its SYN.
      ComPutChar(ascii::kSub);
      tick_ = SetDeadline(kTickTenths);
    }
  }

  bool PickUp() {
    if (!announced_) Report("  Attempting to pick up mail");
    announced_ = true;
    const ReceiveOutcome packet = ReceiveMailPacket();
    // A failed packet ends the wait. Attached files follow only after kFile; with another outcome
    // that step is skipped, but the requests are still processed and the wait goes on.
    if (packet == ReceiveOutcome::kFailed) return false;
    if (packet == ReceiveOutcome::kFile) {
      ReportRemoteProgram();
      if (!ReceiveAttachedFiles()) return false;
    }
    requests_.ProcessRequests();
    RestartWait();
    return true;
  }

  void RestartWait() {
    // Gives the remote the full 300 tenths, 30 seconds, for its next step after each completed
    // one.
    limit_ = SetDeadline(kPickupTenths);
    tick_ = SetDeadline(kTickTenths);
  }

  RequestServer requests_{PortConnection()};
  // Read from the send list when the object is made, as is `pick_`, so a PickupWait may be created
  // only after packing. Its deadlines start then too, which is why Fts1Pickup makes it after
  // sending.
  bool bark_requests_waiting_ = HaveBarkRequests();
  // Request lists of ours force a pickup even if pickup is off, since the requested files could
  // not come in otherwise.
  const bool pick_ = g_call.PickupAll || g_send_list->RequestListsPresent();
  bool announced_ = false;
  Deadline limit_ = SetDeadline(kPickupTenths);
  Deadline tick_ = SetDeadline(kTickTenths);
};

void ReportCaller() {
  Report("+ " + g_call.Remote.SystemName + ", " + g_call.RemoteAddressText);
  ReportRemoteProgram();
  Report("~ SysOp: " + g_call.Remote.Sysop);
  ReportRemoteActivity();
}

// True when the caller wants the mail.
bool OfferMail() {
  const Deadline limit = SetDeadline(kOfferTenths);
  while (!DeadlinePassed(limit) && CallGoesOn(PortConnection(), nullptr)) {
    // Repeats the offer about once a second, which makes some 20 offers in the 200 tenths. Other
    // bytes are read and passed over until the tick ends, so noise does not speed up the offers.
    ComPutChar(kTsync);
    const Deadline tick = SetDeadline(kTickTenths);
    while (const std::optional<uint8_t> byte = ReadBefore(PortConnection(), tick, nullptr)) {
      if (AsksForFile(*byte)) return true;
      if (byte == ascii::kCan) {
        Report("~ Remote refused to pickup mail");
        return false;
      }
    }
  }
  return false;
}

// True when there was none, or it has gone out.
bool SendWaitingMail() {
  // A packet without mail is not worth an offer. The result is true, so that ServeCaller still
  // goes on to the requests.
  if (g_send_list->Count() == 0 || g_send_list->SendListOnlyEmptyPacket()) return true;
  Report("  Mail waiting");
  bool sent = false;
  if (OfferMail()) {
    Report("  Attempted pickup");
    sent = SendFilesXmodemFamily(Fts1Batch::kMail);
  } else {
    HangUp();
  }
  CommitLog();
  return sent;
}

void OfferBarkRequests() {
  const Deadline limit = SetDeadline(kOfferTenths);
  ComPutChar(ascii::kSyn);
  while (!DeadlinePassed(limit) && CallGoesOn(PortConnection(), nullptr)) {
    // The remote has up to 5 seconds to react before SYN is sent again, but never longer than what
    // is left of the 20 seconds.
    const std::optional<uint8_t> byte =
        ReadBefore(PortConnection(), EarlierOf(limit, SetDeadline(kRepeatRequestOfferTenths)), nullptr);
    if (byte == ascii::kCan) return Report("- Remote refused file requests");
    if (byte == ascii::kEnq) return SendBarkRequests(PortConnection());
    if (!byte || byte == ascii::kSub) {
      ComPutChar(ascii::kSyn);
    } else if (AsksForFile(*byte)) {
      // No file is on offer at this point, so a waiting receiver is released with EOT and the
      // offer goes on.
      ComPutChar(ascii::kEot);
    }
  }
}

// The answering side's turn, once the caller's mail is in.
void ServeCaller() {
  RequestServer requests(PortConnection());
  // Comes before the mail is sent, so that files queued for the caller's requests go out in the
  // same batch.
  requests.ProcessRequests();
  // If the offer was not taken up, SendWaitingMail has already hung up, and there is no line left
  // for requests.
  if (!SendWaitingMail()) return;
  if (HaveBarkRequests()) OfferBarkRequests();
  if (XpOnly() && g_session.RequestsAllowed && ComCarrier()) ServeBarkRequests(requests);
}

}  // namespace

ExchangeResult Fts1Pickup() {
  // Must be set before the sending, because the Fts1 sender reads it to decide whether the request
  // list goes along.
  g_session.RemoteTakesRequests = !XpOnly();
  if (!PackMail(PackScope::kExistingBundles)) return ExchangeResult::kCannotPack;
  if (!SendFilesXmodemFamily(Fts1Batch::kMail)) return ExchangeResult::kFailed;
  return PickupWait().Run() ? ExchangeResult::kDone : ExchangeResult::kReceiveFailed;
}

ExchangeResult AnswerFts1() {
  const ReceiveOutcome packet = ReceiveMailPacket();
  if (g_session.PacketIdentified) {
    ReportCaller();
  } else {
    Report("? No remote identification received, call disconnected");
  }
  // A caller that was named but refused fails the receive. Nothing may be packed for the address that it claimed.
  if (!g_session.PacketIdentified || packet != ReceiveOutcome::kFile) {
    HangUp();
    return ExchangeResult::kFailed;
  }

  if (!PackMail(PackScope::kAllWaitingMail)) return ExchangeResult::kCannotPack;
  CommitLog();
  // Drops what the caller sent while the mail was being packed, so that old bytes are not read as
  // the start of its batch.
  ComPurgeInput();
  const bool received = ReceiveAttachedFiles();
  if (received && !g_session.DeniedAddresses && g_events.Has(EventFlag::kAllowPickup)) {
    ServeCaller();
  } else {
    HangUp();
  }
  // Tells only whether the caller's files came in. A caller that does not pick up our mail does
  // not make the session a failure.
  return received ? ExchangeResult::kDone : ExchangeResult::kFailed;
}

}  // namespace qx
