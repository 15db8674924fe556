/*
 * Builds each header or subpacket in buffer_ and sends it with one Flush. PutEscaped looks every
 * byte up in a table that the constructor fills, while the framing characters go in unescaped
 * through Put. Attention strings bypass the buffer, since they may pause or break between
 * characters.
 */
#include "transfer/zmodem/frame_writer.h"

#include <cassert>
#include <utility>

namespace qx {
namespace {

constexpr uint8_t kAttentionBreak = 0xDD;
constexpr uint8_t kAttentionPause = 0xDE;
constexpr int kAttentionPauseTenths = 20;

constexpr int kCancelLength = 10;
constexpr int kCancelPauseTenths = 10;

std::array<uint8_t, kFrameHeaderSize> HeaderBytes(Frame type, uint32_t value) {
  return {static_cast<uint8_t>(type), static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

}  // namespace

FrameWriter::FrameWriter(TransferLine& line, bool real_escape) : line_(line) {
  for (const uint8_t control : {uint8_t{ascii::kXon}, uint8_t{ascii::kXoff}, kZDle}) {
    // XON, XOFF and ZDLE are escaped with and without the parity bit: 0x11 goes as 0x51, 0x91 as
    // 0xD1.
    escaped_as_[control] = control ^ kEscapeBit;
    escaped_as_[control | kParityBit] = (control | kParityBit) ^ kEscapeBit;
  }
  // This makes the carriage return a candidate; PutEscaped decides by the byte before it.
  escaped_as_['\r'] = '\r' ^ kEscapeBit;
  if (real_escape) {
    escaped_as_[kRubout] = kZRub0;
    escaped_as_[kRubout | kParityBit] = kZRub1;
  }
}

void FrameWriter::SendHexHeader(Frame type, uint32_t value) {
  const auto header = HeaderBytes(type, value);
  for (const uint8_t byte : {kZPad, kZPad, kZDle, kZHex}) Put(byte);
  PutHex(header);
  PutHex(FrameCrc(FrameCheck::kCrc16).Add(header).Bytes());
  Put('\r');
  Put('\n');
  // Undoes an XOFF that noise may have made, except where the remote might take it for data.
  if (type != Frame::kAck && type != Frame::kFin) Put(ascii::kXon);
  Flush();
}

void FrameWriter::SendBinHeader(Frame type, uint32_t value) {
  const auto header = HeaderBytes(type, value);
  // The kind letter tells the receiver which check this header and the subpackets behind it carry.
  for (const uint8_t byte : {kZPad, kZDle, check_ == FrameCheck::kCrc32 ? kZBin32 : kZBin16}) Put(byte);
  PutEscaped(header);
  PutEscaped(FrameCrc(check_).Add(header).Bytes());
  Flush();
}

void FrameWriter::SendData(std::span<const uint8_t> data, FrameEnd end) {
  // buffer_ relies on this limit. Escaping can double the data, and the 16 bytes beyond that hold
  // ZDLE and the frame end, up to eight for the check bytes, and the XON.
  assert(data.size() <= kMaxSubpacketSize);
  PutEscaped(data);
  Put(kZDle);
  Put(static_cast<uint8_t>(end));
  PutEscaped(FrameCrc(check_).Add(data).Add(end).Bytes());
  if (end == FrameEnd::kCrcW) Put(ascii::kXon);
  Flush();
}

void FrameWriter::SendAttention(std::string_view text) {
  for (const char character : text) {
    // Tested before each character, as the line may break during a pause.
    if (line_.Broken()) return;
    const auto byte = static_cast<uint8_t>(character);
    if (byte == kAttentionPause) {
      line_.AwaitInput(SetDeadline(kAttentionPauseTenths));
    } else if (byte == kAttentionBreak) {
      line_->SendBreak();
    } else {
      line_.Write(byte);
    }
  }
}

void FrameWriter::CancelTransfer() {
  if (std::exchange(cancelled_, true)) return;
  const auto send_burst = [this] {
    line_->PurgeInput();
    // Twice the run of CANs that FrameReader needs for a cancel.
    for (int i = 0; i < kCancelLength; ++i) Put(ascii::kCan);
    for (int i = 0; i < kCancelLength; ++i) Put('\b');
    Flush();
  };

  // Output still queued is dropped, or the cancel sequence would have to wait behind it.
  line_->PurgeOutput();
  if (line_->Carrier()) {
    send_burst();
    line_.Session().Refresh();
    DelayTenths(kCancelPauseTenths);
    send_burst();
    line_.HangUp();
  }
  line_->PurgeInput();
  line_.Session().Refresh();
}

void FrameWriter::PutHex(std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) {
    // High digit first: 26 goes as "1a".
    Put(static_cast<uint8_t>(kZHexDigits[byte / 16]));
    Put(static_cast<uint8_t>(kZHexDigits[byte % 16]));
  }
}

void FrameWriter::PutEscaped(std::span<const uint8_t> bytes) {
  // Locals, because a store of a byte could be a store to any member as far as the compiler knows.
  uint8_t* out = buffer_.data() + size_;
  // Carried over from call to call and kept as sent: in "@\r\r" the first carriage return goes as
  // ZDLE and 'M', and the second goes plain, because it now follows the 'M'.
  uint8_t last = last_sent_;
  for (const uint8_t byte : bytes) {
    const uint8_t escaped = escaped_as_[byte];
    // A carriage return is a danger only behind "@", where some packet networks take it for a command.
    if (escaped == 0 || (byte == '\r' && LowSevenBits(last) != '@')) {
      last = byte;
    } else {
      *out++ = kZDle;
      last = escaped;
    }
    *out++ = last;
  }
  last_sent_ = last;
  size_ = static_cast<size_t>(out - buffer_.data());
}

void FrameWriter::Flush() {
  line_.Write(std::span(buffer_).first(size_));
  size_ = 0;
}

}  // namespace qx
