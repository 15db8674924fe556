#include "session/handshake/yoohoo_link.h"

#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "session/handshake/handshake_line.h"

namespace qx {
namespace {

constexpr uint8_t kHelloStart = 0x1F;
constexpr uint8_t kCrcError = '?';

constexpr int kFatalTenths = 450;
constexpr int kAnswerTenths = 300;
constexpr int kFirstReminderTenths = 200;
constexpr int kReminderTenths = 100;
constexpr int kStartTenths = 100;
constexpr int kPacketTenths = 300;
constexpr int kGapTenths = 50;

class HelloSender {
 public:
  HelloSender(Connection& line, const YooHooHello& hello, ConnectProgressWindow* window)
      : line_(line), window_(window) {
    const Bytes packet = hello.Encode();
    frame_.U8(kHelloStart);
    frame_.Raw(packet);
    frame_.BigU16(Crc16Of(packet));
  }

  bool Run() {
    bool asked = g_call.WeCalled;
    if (asked) line_.PurgeOutput();
    while (!DeadlinePassed(fatal_) && CallGoesOn(line_, window_)) {
      if (asked && WriteFrame()) return true;
      if (WaitForAnswer()) return true;
      asked = true;
    }
    return false;
  }

 private:
  // The last byte is held back until the line is quiet: every YOOHOO of ours draws an ENQ, and those still under way
  // must not count as answers. True when the acknowledgement of an earlier copy was among what came.
  bool WriteFrame() {
    const ByteSpan frame = frame_.View();
    WriteToLine(line_, frame.first(frame.size() - 1));
    bool acknowledged = false;
    while (const std::optional<uint8_t> byte = ReadBefore(line_, EarlierOf(SetDeadline(1), fatal_), window_)) {
      if (sent_ && *byte == ascii::kAck) acknowledged = true;
    }
    PutByte(line_, frame.back());
    sent_ = true;
    reminder_ = SetDeadline(kFirstReminderTenths);
    return acknowledged;
  }

  // True for the acknowledgement; false when the hello is to be sent.
  bool WaitForAnswer() {
    const Deadline limit = SetDeadline(kAnswerTenths);
    while (!DeadlinePassed(limit)) {
      if (!CallGoesOn(line_, window_)) return false;
      if (DeadlinePassed(reminder_)) {
        PutByte(line_, kYooHoo);
        reminder_ = SetDeadline(kReminderTenths);
      }
      const uint8_t byte = ReadBefore(line_, EarlierOf(limit, reminder_), window_).value_or(ascii::kNul);
      if (byte == ascii::kAck && sent_) return true;
      if (byte == kCrcError) ReportHandshake(window_, "  Remote reports CRC error");
      if (byte == kCrcError || byte == ascii::kEnq) return false;
    }
    ReportHandshake(window_, "? No acknowledgement of handshake packet");
    return false;
  }

  Connection& line_;
  ConnectProgressWindow* const window_;
  ByteWriter frame_;
  const Deadline fatal_ = SetDeadline(kFatalTenths);
  Deadline reminder_ = SetDeadline(0);
  bool sent_ = false;
};

// False when the start byte does not come in time.
bool WaitForHelloStart(Connection& line, Deadline fatal, ConnectProgressWindow* window) {
  Deadline limit = SetDeadline(kStartTenths);
  while (const std::optional<uint8_t> byte = ReadBefore(line, EarlierOf(limit, fatal), window)) {
    if (*byte == kHelloStart) return true;
    if (*byte == kYooHoo) {
      PutByte(line, ascii::kEnq);
      limit = SetDeadline(kStartTenths);
    }
  }
  return false;
}

// The hello and its CRC.
std::optional<Bytes> ReadFrame(Connection& line, ConnectProgressWindow* window) {
  const Deadline limit = SetDeadline(kPacketTenths);
  Bytes frame;
  while (frame.size() < YooHooHello::kSize + sizeof(uint16_t)) {
    const std::optional<uint8_t> byte = ReadBefore(line, EarlierOf(SetDeadline(kGapTenths), limit), window);
    if (!byte) return std::nullopt;
    frame.push_back(*byte);
  }
  return frame;
}

}  // namespace

bool YooHooSendHello(Connection& line, const YooHooHello& hello, ConnectProgressWindow* window) {
  return HelloSender(line, hello, window).Run();
}

std::optional<YooHooHello> YooHooReceiveHello(Connection& line, ConnectProgressWindow* window) {
  const Deadline fatal = SetDeadline(kFatalTenths);
  const auto in_time = [&] { return !DeadlinePassed(fatal) && CallGoesOn(line, window); };
  line.PurgeOutput();
  PutByte(line, ascii::kEnq);
  while (in_time()) {
    const std::optional<Bytes> frame = WaitForHelloStart(line, fatal, window) ? ReadFrame(line, window) : std::nullopt;
    if (!frame) {
      if (!in_time()) break;
      ReportHandshake(window, "? Timeout waiting for handshake packet");
      PutByte(line, ascii::kEnq);
      continue;
    }
    line.PurgeInput();
    ByteReader in(*frame);
    const ByteSpan packet = in.Raw(YooHooHello::kSize);
    if (in.BigU16() == Crc16Of(packet)) {
      PutByte(line, ascii::kAck);
      PutByte(line, kYooHoo);
      return YooHooHello::Decode(packet);
    }
    PutByte(line, kCrcError);
    ReportHandshake(window, "? CRC error in handshake packet");
  }
  return std::nullopt;
}

}  // namespace qx
