/*
 * Carries one EMSI_DAT packet across the line in either direction, repeating until it is accepted
 * or the limits are reached. The sender writes a framed packet and waits for ACK; any other answer
 * but a REQ leads to another try. The receiver finds the header, reads as many characters as it
 * announces and checks the CRC, answering ACK or, on the next try, NAK. Each side has an overall
 * deadline that starts when its object is made, and shorter limits for single steps. The contents
 * of the text are not interpreted here.
 */
#include "session/handshake/emsi_link.h"

#include "foundation/log/log.h"
#include "foundation/status/call_state.h"
#include "foundation/status/status_line.h"
#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "session/handshake/emsi_packet.h"
#include "session/handshake/emsi_sequence.h"
#include "session/handshake/handshake_line.h"
#include "session/handshake/md5_challenge.h"
#include "startup/config/options.h"

namespace qx {
namespace {

constexpr std::string_view kPacketName = "EMSI_DAT";
constexpr int kMaxSendTries = 11;
constexpr int kMaxReceiveTries = 7;

// The random part keeps two systems of this kind from timing out in step.
struct TimeLimit {
  int Tenths;
  uint32_t RandomTenths;

  // Draws anew at each call: kSendLimit gives 550 plus 0 to 99 tenths, so 55 to just under 65
  // seconds.
  Deadline Start() const { return SetDeadline(Tenths + RandomBelow(RandomTenths)); }
};
constexpr TimeLimit kSendLimit{550, 100};
constexpr TimeLimit kResponseLimit{160, 50};
constexpr TimeLimit kReceiveLimit{1100, 150};
constexpr TimeLimit kHeaderLimit{170, 50};
constexpr TimeLimit kDataLimit{240, 50};

std::string DebugLine(std::string_view step, std::string_view text) {
  return kDebugLogClass + (" EMSI " + std::string(step)) + ": " + std::string(text);
}

class PacketSender {
 public:
  // The frame is built once, so every try sends the same bytes. The length goes in as hex digits
  // behind the name: 300 characters of text give "EMSI_DAT012C". It has 16 bits, so the text must
  // be shorter than 65536 characters.
  PacketSender(Connection& line, std::string_view text, ConnectProgressWindow* window)
      : line_(line),
        frame_(EmsiFrame(std::string(kPacketName) + WordToHex(static_cast<uint16_t>(text.size())) + std::string(text),
                         EmsiEnding::kCarriageReturn)),
        window_(window) {}

  bool Run() {
    for (int tries = 0; tries < kMaxSendTries && InTime(); ++tries) {
      WritePacket();
      if (Acknowledged()) {
        Trace("Send", "EMSI_DAT acknowledged");
        return line_.Carrier();
      }
    }
    if (line_.Carrier()) {
      Trace("Send", DeadlinePassed(fatal_) ? "Fatal timer expired" : "Maximum number of retries reached");
    } else if (g_options.EmsiDebug) {
      ReportHandshake(window_, "? Carrier lost");
    }
    return false;
  }

 private:
  bool InTime() { return !DeadlinePassed(fatal_) && CallGoesOn(line_, window_); }

  // The CRC is held back until the line is quiet, so that whatever comes next is an answer to this packet.
  void WritePacket() {
    Trace("Send", "Sending EMSI_DAT");
    const size_t trailer = frame_.size() - kEmsiCrcDigits - 1;
    WriteToLine(line_, frame_.substr(0, trailer));
    // Reads away input until a tenth of a second passes without any.
    while (!DeadlinePassed(fatal_) && ReadWaiting(line_, SetDeadline(1))) {
    }
    line_.PurgeInput();
    WriteToLine(line_, frame_.substr(trailer));
  }

  // A request that crossed the packet is no answer.
  bool Acknowledged() {
    std::string response;
    do {
      // Each pass waits a full response limit again, but InTime ends the loop at the overall
      // deadline. NAK and the blanks of a time-out leave it at once, and Run then sends the packet
      // again.
      response = WaitEmsiResponse();
      Trace("Send", "EMSI_DAT response=\"" + response + "\"");
    } while (IsEmsiSequence(response, "REQ") && InTime());
    return IsEmsiSequence(response, "ACK");
  }

  // The next valid sequence; blanks when none comes.
  std::string WaitEmsiResponse() {
    // One deadline for the whole wait: bytes that form no valid sequence do not prolong it.
    const Deadline limit = kResponseLimit.Start();
    EmsiCollector collector;
    while (const std::optional<uint8_t> byte = ReadBefore(line_, limit, window_)) {
      if (collector.Add(*byte) && EmsiCheckSequence(collector.Text())) return collector.Text();
    }
    if (DeadlinePassed(limit)) Trace("Response", "Timeout");
    return CharString(' ', kEmsiSequenceLength);
  }

  void Trace(std::string_view step, std::string_view text) {
    if (g_options.EmsiDebug) ReportHandshake(window_, DebugLine(step, text));
  }

  Connection& line_;
  const std::string frame_;
  ConnectProgressWindow* const window_;
  const Deadline fatal_ = kSendLimit.Start();
};

class PacketReceiver {
 public:
  // On the calling side the challenge is left empty. The view does not own its text, which must
  // outlive this object.
  PacketReceiver(Connection& line, std::string_view own_challenge, ConnectProgressWindow* window)
      : line_(line), challenge_(g_call.WeCalled ? std::string_view() : own_challenge), window_(window) {}

  std::optional<std::string> Run() {
    for (int tries = 0; tries < kMaxReceiveTries && !DeadlinePassed(fatal_) && CallGoesOn(line_, window_); ++tries) {
      // Without a header the packet is asked for with REQ; once one was seen, a repeat is asked
      // for with NAK. The calling side starts as if it had seen one, so its first try only listens
      // and later tries send NAK.
      if (!header_seen_) {
        Request();
      } else if (tries > 0) {
        Send("NAK");
      }
      const std::optional<std::string> header = WaitForHeader();
      if (!header) continue;
      header_seen_ = true;

      const size_t length = HexToWord(header->substr(kPacketName.size()));
      TraceEmsiReceive("Fetching EMSI_DAT packet, " + std::to_string(length) + "b");
      // Tested before any text is read. This refusal is final: the remaining tries are not used.
      if (length > kEmsiPacketSize) return RefuseOversized();

      std::optional<std::string> text = ReadText(*header, length);
      if (text && line_.Carrier()) {
        // Sent twice, so that one damaged on the way need not make the remote send the packet
        // again.
        EmsiSendSequence(line_, "ACK");
        Send("ACK");
        return text;
      }
    }
    if (line_.Carrier()) {
      TraceEmsiReceive(DeadlinePassed(fatal_) ? "Fatal timer expired" : "Maximum number of retries reached");
    }
    LogEmsiReceive("? EMSI-Recv: Failed");
    return std::nullopt;
  }

 private:
  void Send(const std::string& type) {
    EmsiSendSequence(line_, type);
    TraceEmsiReceive("Sent EMSI_" + type);
  }

  std::nullopt_t RefuseOversized() {
    LogEmsiReceive(DebugLine("Recv", "EMSI_DAT packet size exceeds " + std::to_string(kEmsiPacketSize) + "b"));
    line_.HangUp();
    return std::nullopt;
  }

  void Request() {
    if (!challenge_.empty()) {
      line_.PurgeOutput();
      // Waiting input means that the remote is already sending, so the challenge is left out; REQ
      // goes out either way.
      if (line_.Peek().empty()) SendMd5Challenge(line_, challenge_, EmsiEnding::kNone);
    }
    Send("REQ");
  }

  std::optional<std::string> WaitForHeader() {
    EmsiCollector collector;
    const bool found = CollectHeader(collector);
    // Behind a garbled header comes the packet's text, and its password must stay out of the log.
    TraceEmsiReceive("Received \"" + collector.Text().substr(0, collector.Text().find('{')) + "\"");
    if (found) return collector.Text();

    if (line_.Carrier()) {
      LogEmsiReceive(DebugLine("Recv", DeadlinePassed(fatal_) ? "Fatal timer expired" : "Timeout"));
    } else {
      LogEmsiReceive("? Carrier lost");
    }
    return std::nullopt;
  }

  bool CollectHeader(EmsiCollector& collector) {
    Deadline step = kHeaderLimit.Start();
    // The earlier of the two deadlines rules, so heartbeats can lengthen the step but not the time
    // for the whole receipt.
    while (const std::optional<uint8_t> byte = ReadBefore(line_, EarlierOf(step, fatal_), window_)) {
      // Collecting starts afresh at a carriage return, so leftovers before it cannot spoil a
      // header after it.
      if (*byte == ascii::kCr) collector.Clear();
      if (!collector.Add(*byte)) continue;
      if (collector.Text().starts_with(kPacketName)) return true;
      if (IsEmsiSequence(collector.Text(), "HBT")) {
        LogEmsiReceive("  Heartbeat, timeout increased");
        step = kHeaderLimit.Start();
        collector.Clear();
      } else if (IsEmsiSequence(collector.Text(), "M5R")) {
        SendMd5Challenge(line_, challenge_, EmsiEnding::kCarriageReturn);
        collector.Clear();
      }
    }
    return false;
  }

  // Every byte restarts the wait.
  std::optional<std::string> ReadCharacters(size_t count) {
    std::string text;
    // The random part is drawn once per call, so each byte of one read gets the same limit, from
    // 24 to just under 29 seconds.
    const int tenths = kDataLimit.Tenths + static_cast<int>(RandomBelow(kDataLimit.RandomTenths));
    while (text.size() < count) {
      const std::optional<uint8_t> byte = ReadBefore(line_, SetDeadline(tenths), window_);
      if (!byte) return std::nullopt;
      text += WithoutParity(*byte);
    }
    return text;
  }

  std::optional<std::string> ReadText(const std::string& header, size_t length) {
    std::optional<std::string> text = ReadCharacters(length);
    const std::optional<std::string> crc = text ? ReadCharacters(kEmsiCrcDigits) : std::nullopt;
    if (!text || !crc) {
      TraceEmsiReceive("Short EMSI_DAT packet");
      return std::nullopt;
    }
    // The CRC covers the header too, so a damaged length also shows here. Only the text is
    // returned.
    if (!EndsInEmsiCrc(header + *text + *crc)) {
      TraceEmsiReceive("EMSI_DAT packet CRC failure");
      return std::nullopt;
    }
    TraceEmsiReceive("EMSI_DAT packet OK");
    return text;
  }

  Connection& line_;
  const std::string_view challenge_;
  ConnectProgressWindow* const window_;
  const Deadline fatal_ = kReceiveLimit.Start();
  bool header_seen_ = g_call.WeCalled;  // the calling side never asks: its own packet was the request
};

}  // namespace

bool SendEmsiPacket(Connection& line, std::string_view text, ConnectProgressWindow* window) {
  return PacketSender(line, text, window).Run();
}

std::optional<std::string> ReceiveEmsiPacket(Connection& line, std::string_view own_challenge,
                                             ConnectProgressWindow* window) {
  return PacketReceiver(line, own_challenge, window).Run();
}

void LogEmsiReceive(std::string_view text) {
  // The calling side writes to the log alone; the answering side also shows the line as its
  // activity.
  ShowStatus(g_call.WeCalled ? StatusMode::kLogOnly : StatusMode::kActivity, text);
}

void TraceEmsiReceive(std::string_view text) {
  if (g_options.EmsiDebug) LogEmsiReceive(DebugLine("Recv", text));
}

}  // namespace qx
