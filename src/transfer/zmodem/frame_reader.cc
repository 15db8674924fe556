/*
 * Turns the characters of the line into checked headers and subpackets. GetHeader starts a Hunt,
 * which passes over other characters until it meets the lead-in of a header and then hands over to
 * the hex or the binary decoder. A binary header also sets the check type with which ReceiveData
 * verifies the subpackets behind it, so the two calls have to follow the order of the line.
 * Failures travel upward as Frame values, from the single read to the caller.
 */
#include "transfer/zmodem/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr int kCharacterTenths = 70;
constexpr int kNextCharacterTenths = 1;
constexpr int kAfterLoneCanTenths = 200;
constexpr int kCansToCancel = 5;

// The two top bits of a seven-bit character; only kEscapeBit is set in an escaped control character.
constexpr uint8_t kCharacterClassBits = 0x60;

// Byte 0 is the type, bytes 1 to 4 the value, lowest first: 09 00 04 00 00 is a kRPos with 1024.
FrameHeader DecodeHeader(std::span<const uint8_t, kFrameHeaderSize> bytes) {
  uint32_t value = 0;
  for (size_t i = kFrameHeaderSize - 1; i > 0; --i) value = value << 8 | bytes[i];
  return {static_cast<Frame>(bytes[0]), value};
}

}  // namespace

// The search for "*", ZDLE and a header's kind. ZDLE is also CAN, so anywhere else it may begin a cancel sequence.
class FrameReader::Hunt {
 public:
  Hunt(FrameReader& reader, KeepAliveWait keep_alive)
      : reader_(reader), keep_alive_(keep_alive), garbage_left_(reader.line_->BitRate()) {}

  FrameHeader Run() {
    while (true) {
      const Symbol symbol = reader_.ReadNoXonXoff();
      if (!symbol.IsByte()) return {symbol.Failure};
      if (const std::optional<FrameHeader> header = Take(symbol.Value)) return *header;
    }
  }

 private:
  enum class Seen : uint8_t { kNothing, kPad, kPadAndDle };

  // Gives a header or a reason to stop, and none while the hunt goes on. A break in the switch
  // means that the lead-in has failed, and the byte is then judged as a CAN or as garbage.
  std::optional<FrameHeader> Take(uint8_t byte) {
    switch (seen_) {
      case Seen::kNothing:
        if (LowSevenBits(byte) == kZPad) return ExpectDle();
        if (byte == 0 && keep_alive_ == KeepAliveWait::kYes) return FrameHeader{Frame::kKeepAlive};
        break;
      case Seen::kPad:
        // More than one pad may come before ZDLE; our own hex headers send two.
        if (byte == kZPad) return std::nullopt;
        if (byte != kZDle) break;
        seen_ = Seen::kPadAndDle;
        return std::nullopt;
      case Seen::kPadAndDle:
        if (byte == kZHex) return reader_.ReadHexHeader();
        if (byte == kZBin16) return reader_.ReadBinHeader(FrameCheck::kCrc16);
        if (byte == kZBin32) return reader_.ReadBinHeader(FrameCheck::kCrc32);
        break;
    }
    seen_ = Seen::kNothing;
    if (byte == ascii::kCan) return TakeCan();
    cans_left_ = kCansToCancel;
    return CountGarbage();
  }

  std::optional<FrameHeader> ExpectDle() {
    seen_ = Seen::kPad;
    cans_left_ = kCansToCancel;
    return std::nullopt;
  }

  std::optional<FrameHeader> TakeCan() {
    // The count runs on from call to call. With five CANs in a row, the first call takes it from 5
    // to 3, the second to 1, and the fifth CAN brings it to 0.
    if (--cans_left_ <= 0) return FrameHeader{Frame::kCan};
    const Symbol next = reader_.ReadByte(kNextCharacterTenths);
    if (next.Is(ascii::kCan)) return --cans_left_ <= 0 ? FrameHeader{Frame::kCan} : CountGarbage();
    // The sender has ended a frame that we missed, and is waiting for an answer.
    if (next.Is(static_cast<uint8_t>(FrameEnd::kCrcW))) return FrameHeader{Frame::kError};
    // The byte behind a lone CAN is used up, and the hunt goes on as if it had been a pad, so a
    // ZDLE right after it can still open a header.
    if (next.IsByte()) return ExpectDle();
    // With silence behind the CAN, more input is awaited for up to 20 seconds before the hunt
    // gives up.
    if (reader_.line_.AwaitInput(SetDeadline(kAfterLoneCanTenths))) return std::nullopt;
    return FrameHeader{reader_.line_.Broken() ? Frame::kLineBroken : Frame::kTimeout};
  }

  std::optional<FrameHeader> CountGarbage() {
    if (--garbage_left_ > 0) return std::nullopt;
    reader_.line_.Session().LogLine("Maximum garbage count exceeded");
    return FrameHeader{Frame::kError};
  }

  FrameReader& reader_;
  KeepAliveWait keep_alive_;
  int garbage_left_;
  int cans_left_ = kCansToCancel;
  Seen seen_ = Seen::kNothing;
};

FrameHeader FrameReader::GetHeader(KeepAliveWait keep_alive) {
  line_.PollTransferKeys();
  // The keys are polled first so that an abort just typed counts here. It is reported as a broken
  // line, which callers have to handle anyway.
  if (line_.Aborted() || line_.Stalled()) return {Frame::kLineBroken};
  return Hunt(*this, keep_alive).Run();
}

// Fills data_ in two ways: DecodeWaiting copies what has already arrived, then ReadEscaped waits
// for a single symbol and so settles whatever stopped the copy. `max_size` must not exceed
// kMaxSubpacketSize, the size of data_.
Subpacket FrameReader::ReceiveData(size_t max_size) {
  const std::span<uint8_t> buffer = std::span(data_).first(max_size);
  size_t size = 0;
  Symbol symbol;
  while (true) {
    size += DecodeWaiting(buffer.subspan(size));
    symbol = ReadEscaped();
    if (!symbol.IsByte()) break;
    // Tested only after a byte has been read, so a subpacket that fills the buffer exactly still
    // gets to its frame end.
    if (size == buffer.size()) {
      LogAtPosition("% Long data packet at ");
      return {std::nullopt, Frame::kError};
    }
    buffer[size++] = symbol.Value;
  }
  if (symbol.What == Symbol::Kind::kFailure) return {std::nullopt, symbol.Failure};

  const auto end = static_cast<FrameEnd>(symbol.Value);
  const std::span<const uint8_t> data = buffer.first(size);
  // The frame end counts in the checksum, the ZDLE before it does not.
  if (const auto failure = ReadCrc(FrameCrc(check_).Add(data).Add(end), "% Data CRC error at ")) {
    return {std::nullopt, *failure};
  }
  return {.End = end, .Data = data};
}

// Decodes the plain and the plainly escaped bytes that have already arrived; ReadEscaped deals with whatever stops it.
size_t FrameReader::DecodeWaiting(std::span<uint8_t> room) {
  const std::span<const uint8_t> input = line_->Peek();
  size_t used = 0;
  size_t stored = 0;
  while (used < input.size() && stored < room.size()) {
    const size_t limit = std::min(input.size() - used, room.size() - stored);
    const auto* escape = static_cast<const uint8_t*>(std::memchr(&input[used], kZDle, limit));
    const size_t plain = escape == nullptr ? limit : static_cast<size_t>(escape - &input[used]);
    std::memcpy(&room[stored], &input[used], plain);
    used += plain;
    stored += plain;
    // A ZDLE that is the last byte waiting is not consumed, because the byte that gives it a
    // meaning has yet to arrive.
    if (escape == nullptr || used + 1 == input.size()) break;

    const Symbol symbol = Unescape(input[used + 1]);
    // For a frame end or a bad pair, ZDLE stays in the input as well, so that ReadEscaped meets
    // the whole pair.
    if (!symbol.IsByte()) break;
    room[stored++] = symbol.Value;
    used += 2;
  }
  line_->Consume(used);
  return stored;
}

FrameReader::Symbol FrameReader::Unescape(uint8_t byte) {
  // 0x51 has just kEscapeBit of the two class bits and becomes 0x11. 'i' is 0x69 and has both, so
  // it falls through to the frame ends.
  if ((byte & kCharacterClassBits) == kEscapeBit) return {.Value = static_cast<uint8_t>(byte ^ kEscapeBit)};
  if (byte == kZRub0) return {.Value = kRubout};
  if (byte == kZRub1) return {.Value = kRubout | kParityBit};
  if (byte >= static_cast<uint8_t>(FrameEnd::kCrcE) && byte <= static_cast<uint8_t>(FrameEnd::kCrcW)) {
    return {.What = Symbol::Kind::kFrameEnd, .Value = byte};
  }
  return Symbol::Failed(Frame::kError);
}

FrameReader::Symbol FrameReader::ReadByte(int tenths) {
  if (const std::optional<uint8_t> byte = line_.Read(SetDeadline(tenths))) return {.Value = *byte};
  return Symbol::Failed(line_.Broken() ? Frame::kLineBroken : Frame::kTimeout);
}

FrameReader::Symbol FrameReader::ReadNoXonXoff() {
  while (true) {
    const Symbol symbol = ReadByte(kCharacterTenths);
    const uint8_t character = LowSevenBits(symbol.Value);
    // A failed symbol has the value 0, which is neither of the two, so failures leave the loop as
    // well.
    if (character != ascii::kXon && character != ascii::kXoff) return symbol;
  }
}

FrameReader::Symbol FrameReader::ReadEscaped() {
  Symbol symbol = ReadByte(kCharacterTenths);
  if (!symbol.Is(kZDle)) return symbol;
  // ZDLE has the value of CAN, so five in a row are a cancel. A shorter run counts as one ZDLE for
  // the byte behind it.
  for (int cans = 1; cans < kCansToCancel; ++cans) {
    symbol = ReadByte(kCharacterTenths);
    if (!symbol.Is(ascii::kCan)) return symbol.IsByte() ? Unescape(symbol.Value) : symbol;
  }
  return Symbol::Failed(Frame::kCan);
}

FrameReader::Symbol FrameReader::ReadHexByte() {
  uint8_t value = 0;
  for (int i = 0; i < 2; ++i) {
    const Symbol symbol = ReadNoXonXoff();
    if (!symbol.IsByte()) return symbol;
    const size_t digit = kZHexDigits.find(static_cast<char>(symbol.Value));
    if (digit == std::string_view::npos) return Symbol::Failed(Frame::kError);
    // The index in kZHexDigits is the value of the digit: "1a" gives 1 * 16 + 10 = 26.
    value = static_cast<uint8_t>(value * kZHexDigits.size() + digit);
  }
  return {.Value = value};
}

FrameHeader FrameReader::ReadHexHeader() {
  std::array<uint8_t, kFrameHeaderSize + sizeof(uint16_t)> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const Symbol symbol = ReadHexByte();
    if (!symbol.IsByte()) {
      if (i > 0) line_.Session().LogLine("Header data timeout");
      return {symbol.Failure};
    }
    bytes[i] = symbol.Value;
  }
  const auto header = std::span(bytes).first<kFrameHeaderSize>();
  const auto crc = std::span(bytes).subspan<kFrameHeaderSize>();
  // A hex header is checked with CRC-16 whatever check_ holds, and leaves check_ as it was.
  if (!std::ranges::equal(crc, FrameCrc(FrameCheck::kCrc16).Add(header).Bytes())) return {Frame::kError};

  // Takes the line end off if it comes at once, so that it is not left for the next hunt to count
  // as garbage.
  if (ReadByte(kNextCharacterTenths).Is('\r')) ReadByte(kNextCharacterTenths);
  return DecodeHeader(header);
}

FrameHeader FrameReader::ReadBinHeader(FrameCheck check) {
  check_ = check;
  std::array<uint8_t, kFrameHeaderSize> header{};
  for (uint8_t& byte : header) {
    const Symbol symbol = ReadEscaped();
    if (!symbol.IsByte()) return {symbol.Failure};
    byte = symbol.Value;
  }
  if (const auto failure = ReadCrc(FrameCrc(check).Add(header), "Header CRC error at ")) return {*failure};
  return DecodeHeader(header);
}

// None when the check bytes on the line are those of `crc`.
std::optional<Frame> FrameReader::ReadCrc(FrameCrc crc, std::string_view error_text) {
  bool matches = true;
  for (const uint8_t expected : crc.Bytes()) {
    const Symbol symbol = ReadEscaped();
    if (!symbol.IsByte()) return symbol.Failure;
    // A mismatch does not end the loop: the other check bytes still have to come off the line
    // before the error is reported.
    matches = matches && symbol.Value == expected;
  }
  if (matches) return std::nullopt;
  LogAtPosition(error_text);
  return Frame::kError;
}

void FrameReader::LogAtPosition(std::string_view text) const {
  line_.Session().LogLine(std::string(text) + std::to_string(position_));
}

}  // namespace qx
