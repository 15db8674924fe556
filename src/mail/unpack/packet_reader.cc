/*
 * Cuts a packet file into message headers and pieces of text without loading it whole. FillBuffer
 * loads a block, ReadField takes fields out of it across block borders, and the public calls build
 * on that. NextMessage expects to start at the first message, so ReadPacketHeader or Rewind goes
 * before it. A read error stays in end_ for good: from then on each field comes back empty and
 * Stop changes nothing.
 */
#include "mail/unpack/packet_reader.h"

#include "mail/format/packet.h"

namespace qx {
namespace {

constexpr size_t kBufferSize = 16384;
constexpr size_t kTextPieceSize = 512;
constexpr size_t kTerminatorSize = 2;

}  // namespace

bool PacketReader::ReadPacketHeader() {
  const std::string bytes = ReadField(PacketHeader::kSize, FieldTermType::kFixed);
  return bytes.size() == PacketHeader::kSize && PacketHeader::Decode(AsBytes(bytes)).PacketType == kPacketType;
}

bool PacketReader::Rewind() {
  unread_ = {};
  in_text_ = false;
  messages_ = 0;
  file_position_ = PacketHeader::kSize;
  return KesFileSeek(file_, PacketHeader::kSize) >= 0;
}

// A caller that reads a text must look at Ending before it calls this again: after a text cut
// short nothing is left to read, and kCutInText gives way to kComplete.
std::optional<StoredMsgHeader> PacketReader::NextMessage() {
  while (in_text_) NextTextPiece();
  const std::string bytes = ReadField(PackedMsgHeader::kSize, FieldTermType::kFixed);
  if (bytes.size() <= kTerminatorSize) return Stop(End::kComplete);
  // Counted before the checks, so a header cut short counts too: five bytes after three whole
  // messages make MessageCount 4.
  ++messages_;
  if (bytes.size() < PackedMsgHeader::kSize) return Stop(End::kCutInHeader);
  if (bytes.find_first_not_of('\0') == std::string::npos) return Stop(End::kComplete);

  const PackedMsgHeader packed = PackedMsgHeader::Decode(AsBytes(bytes));
  StoredMsgHeader header{.DestNode = packed.DestNode,
                         .OrigNode = packed.OrigNode,
                         .OrigNet = packed.OrigNet,
                         .DestNet = packed.DestNet,
                         .Attribute = ReceivedAttribute(packed.Attribute)};
  if (packed.Type != kPackedMsgType) return Stop(End::kInvalid);
  in_text_ = ReadTerminated(header.DateTime) && ReadTerminated(header.ToUserName) &&
             ReadTerminated(header.FromUserName) && ReadTerminated(header.Subject);
  if (!in_text_) return Stop(end_);
  return header;
}

std::string PacketReader::NextTextPiece() {
  if (!in_text_) return {};
  std::string piece = ReadField(kTextPieceSize, FieldTermType::kUseNul);
  // A full piece without a NUL has more after it. A text of 600 bytes and its NUL comes as 512 and
  // 89 bytes; one of 512 and its NUL as 512 and 1.
  in_text_ = piece.size() == kTextPieceSize && !piece.ends_with('\0');
  // Only the end of the file gives a short piece without its NUL.
  if (!in_text_ && !piece.ends_with('\0')) Stop(End::kCutInText);
  return piece;
}

std::string PacketReader::ReadField(size_t max_size, FieldTermType term) {
  std::string field;
  while (field.size() < max_size && (!unread_.empty() || FillBuffer())) {
    std::string_view part = unread_.substr(0, max_size - field.size());
    const size_t nul = term == FieldTermType::kUseNul ? part.find('\0') : std::string_view::npos;
    if (nul != std::string_view::npos) part = part.substr(0, nul + 1);
    field += part;
    unread_.remove_prefix(part.size());
    if (nul != std::string_view::npos) break;
  }
  // What was read before an error is dropped, so no caller takes part of a field for a whole one.
  return Failed() ? "" : field;
}

// Else the Ending says whether the file ended or the name is too long.
template <size_t N>
bool PacketReader::ReadTerminated(MsgField<N>& field) {
  const std::string text = ReadField(N, FieldTermType::kUseNul);
  field.Set(text);
  if (text.ends_with('\0')) return true;
  Stop(text.size() < N ? End::kCutInHeader : End::kInvalid);
  return false;
}

bool PacketReader::FillBuffer() {
  if (Failed()) return false;
  buffer_.resize(kBufferSize);
  const int64_t count = KesFileRead(file_, buffer_);
  if (count < 0) {
    end_ = End::kReadError;
    read_error_ = LastKesError;
    return false;
  }
  unread_ = AsText(buffer_).substr(0, count);
  file_position_ += count;
  return count > 0;
}

// A read error looks like an early end to the callers above, and must not be taken for one.
std::nullopt_t PacketReader::Stop(End end) {
  if (!Failed()) end_ = end;
  return std::nullopt;
}

}  // namespace qx
