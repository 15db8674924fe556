/*
 * Turns a fuzzer's text into settings, raw bytes and protocol frames. The constructor cuts off the
 * first line and keeps views of both parts, so the caller's text must outlive the object. The body
 * is split before its escapes are decoded, and Turns then replaces each line that starts with a
 * frame name by a complete frame from the table. Because lengths and checksums are computed here,
 * a mutated line can still get past a receiver's checks to the code behind them.
 */
#include "fuzz/input.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "platform/process.h"
#include "session/handshake/emsi_sequence.h"
#include "session/handshake/yoohoo_hello.h"
#include "terminal/login/iemsi_packets.h"
#include "transfer/xmodem/wire.h"
#include "transfer/zmodem/frame.h"

namespace qx::test {
namespace {

std::string Unescaped(std::string_view text) {
  constexpr size_t kEscapeLength = 3;
  std::string bytes;
  while (!text.empty()) {
    uint8_t byte = 0;
    // Both digits must be hexadecimal, so parsing has to stop right after the second. "%1B" gives
    // byte 27, while "%1G" or a "%" too near the end stays as it stands.
    const bool escape = text.front() == '%' && text.size() >= kEscapeLength &&
                        std::from_chars(&text[1], text.data() + kEscapeLength, byte, 16).ptr == &text[2] + 1;
    bytes += escape ? static_cast<char>(byte) : text.front();
    text.remove_prefix(escape ? kEscapeLength : 1);
  }
  return bytes;
}

std::vector<std::string> UnescapedPieces(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  for (size_t end = 0; end != std::string_view::npos;) {
    // The separator is sought in the raw text, so an escaped one does not cut: "a%0Ab" stays one
    // line. Text that ends with the separator yields an empty last piece.
    end = text.find(separator);
    pieces.push_back(Unescaped(text.substr(0, end)));
    if (end != std::string_view::npos) text.remove_prefix(end + separator.size());
  }
  return pieces;
}

// Cuts longer input and fills up shorter input with zero bytes, so a frame of fixed size can be
// made from any line.
std::string Sized(std::string bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string PacketHeaderOf(std::string_view name, const std::string& fields) {
  // The length is that of the decoded fields, modulo 65536.
  return std::string(name) + WordToHex(static_cast<uint16_t>(fields.size()));
}

std::string IemsiServerPacket(const std::string& fields) {
  const std::string header = PacketHeaderOf("EMSI_ISI", fields);
  // The checksum leaves out the two asterisks.
  return "**" + header + fields + IemsiCrcDigits(header, fields) + '\r';
}

std::string Hello(const std::string& bytes) {
  ByteWriter out;
  out.Text(Sized(bytes, YooHooHello::kSize));
  out.BigU16(Crc16Of(out.View()));
  return std::string(AsText(out.View()));
}

std::string BarkOrResync(char start, const std::string& text) {
  ByteWriter end;
  end.U8(ascii::kEtx);
  // Covers the text alone, without the start byte or the ETX.
  end.U16(Crc16Of(AsBytes(text)));
  return start + text + std::string(AsText(end.View()));
}

// The block's number, then its data.
std::string Block(uint8_t start, BlockCheck check, const std::string& bytes) {
  // The padding gives even an empty line a block number, 0.
  const std::string block = Sized(bytes, 1 + kBlockSize);
  BlockData data;
  std::ranges::copy(block.substr(1), data.begin());
  return std::string(AsText(EncodeBlock(start, block.front(), data, check)));
}

std::string ZmodemEscaped(std::string_view bytes) {
  std::string escaped;
  for (const char c : bytes) {
    // The top bit is ignored, so 0x98 is escaped like 0x18. ZDLE is itself 0x18 and goes out as
    // 0x18 0x58.
    const bool control = LowSevenBits(c) < ' ';
    if (control) escaped += kZDle;
    escaped += control ? static_cast<char>(c ^ kEscapeBit) : c;
  }
  return escaped;
}

std::string ZmodemHeader(FrameCheck check, const std::string& bytes) {
  const std::string header = Sized(bytes, kFrameHeaderSize);
  // The checksum is taken over the plain header and then escaped along with it, since either may
  // hold control bytes.
  return std::string{kZPad, kZDle, static_cast<char>(check == FrameCheck::kCrc32 ? kZBin32 : kZBin16)} +
         ZmodemEscaped(header + std::string(AsText(FrameCrc(check).Add(AsBytes(header)).Bytes())));
}

std::string ZmodemHexHeader(const std::string& bytes) {
  const std::string header = Sized(bytes, kFrameHeaderSize);
  std::string frame{kZPad, kZPad, kZDle, kZHex};
  // As a signed char, a byte from 0x80 up would give negative indexes.
  for (const uint8_t byte : header + std::string(AsText(FrameCrc(FrameCheck::kCrc16).Add(AsBytes(header)).Bytes()))) {
    frame += {kZHexDigits[byte / 16], kZHexDigits[byte % 16]};
  }
  return frame + "\r\n";
}

// The letter of the subpacket's end, then its data.
std::string Subpacket(FrameCheck check, const std::string& bytes) {
  if (bytes.empty()) return {};
  const std::string data = bytes.substr(1);
  // For "hABC" the data is "ABC", and the checksum covers "ABCh" without the ZDLE between them.
  return ZmodemEscaped(data) + std::string{kZDle, bytes.front()} +
         ZmodemEscaped(AsText(FrameCrc(check).Add(AsBytes(data + bytes.front())).Bytes()));
}

using Text = const std::string&;

// Each name ends in its only space, so none is the beginning of another and the order of the rows
// does not matter.
constexpr struct {
  std::string_view Name;
  std::string (*Make)(Text);
} kFrames[] = {
    {"emsi ", [](Text type) { return EmsiFrame("EMSI_" + type, EmsiEnding::kCarriageReturn); }},
    {"dat ", [](Text text) { return EmsiFrame(PacketHeaderOf("EMSI_DAT", text) + text, EmsiEnding::kCarriageReturn); }},
    {"isi ", IemsiServerPacket},
    {"hello ", Hello},
    {"bark ", [](Text text) { return BarkOrResync(ascii::kAck, text); }},
    {"resync ", [](Text text) { return BarkOrResync(ascii::kSyn, text); }},
    {"block ", [](Text bytes) { return Block(ascii::kSoh, BlockCheck::kCrc, bytes); }},
    {"sumblock ", [](Text bytes) { return Block(ascii::kSoh, BlockCheck::kChecksum, bytes); }},
    {"telink ", [](Text bytes) { return Block(ascii::kSyn, BlockCheck::kChecksum, bytes); }},
    {"zhex ", ZmodemHexHeader},
    {"zbin16 ", [](Text bytes) { return ZmodemHeader(FrameCheck::kCrc16, bytes); }},
    {"zbin32 ", [](Text bytes) { return ZmodemHeader(FrameCheck::kCrc32, bytes); }},
    {"zdata16 ", [](Text bytes) { return Subpacket(FrameCheck::kCrc16, bytes); }},
    {"zdata32 ", [](Text bytes) { return Subpacket(FrameCheck::kCrc32, bytes); }},
};

std::string Framed(const std::string& line) {
  for (const auto& frame : kFrames) {
    if (line.starts_with(frame.Name)) return frame.Make(line.substr(frame.Name.size()));
  }
  return line;
}

}  // namespace

// Without a line break the whole text is settings, and min keeps the body's start within the text,
// where substr does not throw. settings_ must stay declared before body_, which is computed from
// it.
FuzzInput::FuzzInput(std::string_view text)
    : settings_(text.substr(0, text.find('\n'))), body_(text.substr(std::min(settings_.size() + 1, text.size()))) {}

std::string FuzzInput::Body() const { return Unescaped(body_); }

std::vector<std::string> FuzzInput::Sections(size_t count) const {
  // Both line breaks belong to the separator, so an empty first section needs an empty line before
  // the "--".
  std::vector<std::string> sections = UnescapedPieces(body_, "\n--\n");
  if (sections.size() < count) sections.resize(count);
  return sections;
}

std::vector<std::string> FuzzInput::Turns() const {
  std::vector<std::string> turns(1);
  for (const std::string& line : UnescapedPieces(body_, "\n")) {
    // An empty line opens the next turn and adds nothing to it, so "hi\n" gives "hi" and an empty
    // turn.
    if (line.empty()) turns.emplace_back();
    turns.back() += Framed(line);
  }
  return turns;
}

void Require(bool holds, std::string_view invariant) {
  if (holds) return;
  WriteStandardError("Broken invariant: " + std::string(invariant) + '\n');
  // Unlike an exception, this cannot be caught by a target's handler for ProgramEnded.
  std::abort();
}

}  // namespace qx::test
