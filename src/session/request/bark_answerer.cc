/*
 * Serves the remote's BARK requests as a state machine: each step does one exchange on the line
 * and returns the next state. The normal round asks with an ENQ, collects a packet, checks it,
 * acknowledges it until the remote is ready to receive, sends the files and asks again. The
 * request passes from `Accept` to `Serve` in `request_`, while `limit_` and `repeat_` time the
 * asking.
 */
#include "foundation/status/session_window.h"
#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "mail/send/request_list_file.h"
#include "session/call/fts1_send.h"
#include "session/handshake/session_policy.h"
#include "session/request/bark.h"
#include "session/request/bark_packet.h"
#include "session/request/server_line.h"
#include "startup/config/directories.h"
#include "startup/config/system_setup.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr int kQuietTenths = 2;
constexpr int kAskingTenths = 200;
constexpr int kAskAgainTenths = 20;
constexpr int kPacketTenths = 100;
constexpr int kCheckByteTenths = 5;
constexpr int kTransferStartTenths = 150;
constexpr int kAckAgainTenths = 30;

void Show(std::string_view text) { TheSessionWindow().StatusText(text); }

class BarkAnswerer {
 public:
  explicit BarkAnswerer(RequestServer& server) : server_(server), line_(server.Line()) {}

  // Carrier is checked before each step, so a lost call ends the service whichever state it is in.
  void Run() {
    for (State state = State::kAsking; state != State::kDone; state = Step(state)) {
      if (!line_.CallGoesOn()) return TheSessionWindow().LogLine("? Carrier lost");
    }
  }

 private:
  enum class State : uint8_t { kAsking, kWaiting, kCollecting, kStarting, kServing, kDone };

  State Step(State state) {
    switch (state) {
      case State::kAsking:
        return Ask();
      case State::kWaiting:
        return Wait();
      case State::kCollecting:
        return Collect();
      case State::kStarting:
        return AwaitReceiver();
      case State::kServing:
        return Serve();
      case State::kDone:
        break;
    }
    return State::kDone;
  }

  // Swallows input until the line has been silent for 0.2 seconds, for at most 20 seconds. The 20
  // seconds for an answer start after that, and repeated enquiries do not extend them.
  State Ask() {
    // A line that never falls quiet must not hold us for ever.
    const Deadline noise_limit = SetDeadline(kAskingTenths);
    while (Read(EarlierOf(noise_limit, SetDeadline(kQuietTenths)))) {
    }
    limit_ = SetDeadline(kAskingTenths);
    return Enquire();
  }

  std::optional<uint8_t> Read(Deadline deadline) {
    RefreshSessionElapsed();
    return line_.ReadBefore(deadline);
  }

  // The checksum comes low byte first: 0x34 followed by 0x12 is 0x1234. A byte that does not come
  // within half a second counts as a mismatch.
  bool CheckBytesMatch(std::string_view text) {
    const std::optional<uint8_t> low = Read(SetDeadline(kCheckByteTenths));
    const std::optional<uint8_t> high = Read(SetDeadline(kCheckByteTenths));
    return low && high && (*high << 8 | *low) == Crc16Of(AsBytes(text));
  }

  State Enquire() {
    Show("Asking for BARK requests");
    // Drops what came before the enquiry, so that an old byte is not taken for its answer.
    line_->PurgeInput();
    // Checked before each enquiry, repeats included, because the limit or the end of the time
    // window may be reached between requests.
    if (server_.LimitReached() || !RequestTimeWindowOpen()) {
      line_.Put(ascii::kCan);
      return State::kDone;
    }
    line_.Put(ascii::kEnq);
    repeat_ = SetDeadline(kAskAgainTenths);
    return State::kWaiting;
  }

  State Wait() {
    if (DeadlinePassed(limit_)) return State::kDone;
    if (DeadlinePassed(repeat_)) return Enquire();
    // A timeout reads as NUL and stays in this state; the next step then sees which of the two
    // deadlines has passed.
    switch (Read(EarlierOf(limit_, repeat_)).value_or(ascii::kNul)) {
      case ascii::kEtb:
        Show("End of BARK requests");
        return State::kDone;
      case ascii::kEnq:
        // The remote is asking for requests of ours. ETB tells it that there are none, and our own
        // asking starts over.
        line_.Put(ascii::kEtb);
        return State::kAsking;
      case ascii::kAck:
        return State::kCollecting;
      default:
        return State::kWaiting;
    }
  }

  State Collect() {
    // One limit of ten seconds for the whole packet, not for each byte.
    const Deadline limit = SetDeadline(kPacketTenths);
    std::string text;
    while (const std::optional<uint8_t> byte = Read(limit)) {
      if (byte == ascii::kSub) return State::kAsking;
      if (byte == ascii::kEtx) return Accept(text);
      // Excess bytes are dropped but still read, so that the ETX and the check bytes behind it are
      // found where they belong.
      if (text.size() < kMaxTextLength) text += static_cast<char>(*byte);
    }
    TheSessionWindow().LogLine("? Unable to complete BARK request");
    return State::kDone;
  }

  State Accept(std::string_view text) {
    if (!CheckBytesMatch(text)) {
      Show("CRC error in BARK request packet");
      line_.Put(ascii::kNak);
      // Back to waiting and not to asking: the remote may repeat its packet, and the deadlines of
      // the last enquiry still hold.
      return State::kWaiting;
    }
    request_ = ParseBarkText(text);
    return State::kStarting;
  }

  // Repeats the ACK every three seconds, for up to 15 seconds, in case the remote missed it.
  State AwaitReceiver() {
    const Deadline limit = SetDeadline(kTransferStartTenths);
    while (!DeadlinePassed(limit) && line_.CallGoesOn()) {
      line_.Put(ascii::kAck);
      const Deadline repeat = EarlierOf(limit, SetDeadline(kAckAgainTenths));
      while (const std::optional<uint8_t> byte = Read(repeat)) {
        // An XMODEM receiver announces itself with NAK for checksums or with "C" for CRC.
        if (*byte == ascii::kNak || *byte == 'C') return State::kServing;
      }
    }
    Show("Timeout");
    return State::kDone;
  }

  // Turns the request into a one-line request file, named after our own net and node in hex,
  // because the server works from such files.
  State Serve() {
    const NetAddress& own = g_system.MainAddress();
    RequestListFile file(g_directories.CurrentInbound + WordToHex(own.Net) + WordToHex(own.Node) +
                         std::string(kRequestFileExtension));
    // Closing is checked too, since a write may fail only when the file is closed.
    if (!file.Open(RequestListFile::Existing::kReplace) || !file.WriteLine(request_.Line()) || !file.Close()) {
      TheSessionWindow().LogLine(file.ErrorLine());
      file.Delete();
      return State::kDone;
    }
    server_.ServeNextRequestFile(RequestServer::Report::kNone);
    // Its work is done once the server has read it; the batch below sends the files that were
    // found, not this list.
    file.Delete();
    return SendFilesXmodemFamily(Fts1Batch::kRequestedFiles) ? State::kAsking : State::kDone;
  }

  RequestServer& server_;
  ServerLine line_;
  // When the asking is given up; set by `Ask`.
  Deadline limit_;
  // When the ENQ is sent again; set by `Enquire`.
  Deadline repeat_;
  FileRequest request_;
};

}  // namespace

void ServeBarkRequests(RequestServer& server) { BarkAnswerer(server).Run(); }

}  // namespace qx
