#include "session/handshake/yoohoo_link.h"

#include "foundation/status/call_state.h"
#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "line/port/port.h"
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
  HelloSender(const YooHooHello& hello, ConnectProgressWindow* window) : window_(window) {
    const Bytes packet = hello.Encode();
    frame_.U8(kHelloStart);
    frame_.Raw(packet);
    frame_.BigU16(Crc16Of(packet));
  }

  bool Run() {
    bool asked = g_call.WeCalled;
    if (asked) ComPurgeOutput();
    while (!DeadlinePassed(fatal_) && CallGoesOn(window_)) {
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
    ComWriteBlock(frame.first(frame.size() - 1));
    bool acknowledged = false;
    while (const std::optional<uint8_t> byte = ReadBefore(EarlierOf(SetDeadline(1), fatal_), window_)) {
      if (sent_ && *byte == ascii::kAck) acknowledged = true;
    }
    ComPutChar(frame.back());
    sent_ = true;
    reminder_ = SetDeadline(kFirstReminderTenths);
    return acknowledged;
  }

  // True for the acknowledgement; false when the hello is to be sent.
  bool WaitForAnswer() {
    const Deadline limit = SetDeadline(kAnswerTenths);
    while (!DeadlinePassed(limit)) {
      if (!CallGoesOn(window_)) return false;
      if (DeadlinePassed(reminder_)) {
        ComPutChar(kYooHoo);
        reminder_ = SetDeadline(kReminderTenths);
      }
      const uint8_t byte = ReadBefore(EarlierOf(limit, reminder_), window_).value_or(ascii::kNul);
      if (byte == ascii::kAck && sent_) return true;
      if (byte == kCrcError) ReportHandshake(window_, "  Remote reports CRC error");
      if (byte == kCrcError || byte == ascii::kEnq) return false;
    }
    ReportHandshake(window_, "? No acknowledgement of handshake packet");
    return false;
  }

  ConnectProgressWindow* const window_;
  ByteWriter frame_;
  const Deadline fatal_ = SetDeadline(kFatalTenths);
  Deadline reminder_ = SetDeadline(0);
  bool sent_ = false;
};

// False when the start byte does not come in time.
bool WaitForHelloStart(Deadline fatal, ConnectProgressWindow* window) {
  Deadline limit = SetDeadline(kStartTenths);
  while (const std::optional<uint8_t> byte = ReadBefore(EarlierOf(limit, fatal), window)) {
    if (*byte == kHelloStart) return true;
    if (*byte == kYooHoo) {
      ComPutChar(ascii::kEnq);
      limit = SetDeadline(kStartTenths);
    }
  }
  return false;
}

// The hello and its CRC.
std::optional<Bytes> ReadFrame(ConnectProgressWindow* window) {
  const Deadline limit = SetDeadline(kPacketTenths);
  Bytes frame;
  while (frame.size() < YooHooHello::kSize + sizeof(uint16_t)) {
    const std::optional<uint8_t> byte = ReadBefore(EarlierOf(SetDeadline(kGapTenths), limit), window);
    if (!byte) return std::nullopt;
    frame.push_back(*byte);
  }
  return frame;
}

}  // namespace

bool YooHooSendHello(const YooHooHello& hello, ConnectProgressWindow* window) {
  return HelloSender(hello, window).Run();
}

std::optional<YooHooHello> YooHooReceiveHello(ConnectProgressWindow* window) {
  const Deadline fatal = SetDeadline(kFatalTenths);
  const auto in_time = [&] { return !DeadlinePassed(fatal) && CallGoesOn(window); };
  ComPurgeOutput();
  ComPutChar(ascii::kEnq);
  while (in_time()) {
    const std::optional<Bytes> frame = WaitForHelloStart(fatal, window) ? ReadFrame(window) : std::nullopt;
    if (!frame) {
      if (!in_time()) break;
      ReportHandshake(window, "? Timeout waiting for handshake packet");
      ComPutChar(ascii::kEnq);
      continue;
    }
    ComPurgeInput();
    ByteReader in(*frame);
    const ByteSpan packet = in.Raw(YooHooHello::kSize);
    if (in.BigU16() == Crc16Of(packet)) {
      ComPutChar(ascii::kAck);
      ComPutChar(kYooHoo);
      return YooHooHello::Decode(packet);
    }
    ComPutChar(kCrcError);
    ReportHandshake(window, "? CRC error in handshake packet");
  }
  return std::nullopt;
}

}  // namespace qx
