#include "mail/queue/file_queue_entry.h"

#include <string_view>

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr std::string_view kSignature = "Tolvarend File Queue\x1A";
constexpr size_t kSignatureSize = kSignature.size() + 1;
constexpr uint16_t kRevision = 0x0100;
constexpr size_t kPackMarkerOffset = 36;

void WriteText(ByteWriter& out, std::string_view text) { out.Counted(text, std::min(text.size(), kMaxTextLength)); }

std::string ReadText(ByteReader& in) { return std::string(AsText(in.Raw(in.U8()))); }

}  // namespace

Bytes FileQueueHeader::Encode() const {
  ByteWriter out(kSize);
  out.Asciiz(kSignature, kSignatureSize);
  out.U16(kRevision);
  out.U32(static_cast<uint32_t>(Created));
  out.U32(static_cast<uint32_t>(PackedDate));
  out.At(kPackMarkerOffset).I32(PackMarker);
  return out.Take();
}

std::optional<FileQueueHeader> FileQueueHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  if (in.Asciiz(kSignatureSize) != kSignature || in.U16() != kRevision) return std::nullopt;
  return FileQueueHeader{.Created = in.U32(), .PackedDate = in.U32(), .PackMarker = in.At(kPackMarkerOffset).I32()};
}

Bytes FileQueueEntry::Encode() const {
  ByteWriter out;
  out.Zeros(kLengthSize);
  out.U32(static_cast<uint32_t>(EntryCreated));
  out.U32(Status.bits());
  out.U32(static_cast<uint32_t>(ModifierTime));
  WriteText(out, AddressText);
  WriteText(out, IsPoll() ? "" : FileName);
  WriteText(out, Status.Has(FileQueueStatus::kSecondText) ? SecondText : "");
  const size_t length = out.Position() - kLengthSize;
  out.At(0).U16(static_cast<uint16_t>(length));
  return out.Take();
}

std::optional<FileQueueEntry> FileQueueEntry::Decode(ByteSpan record) {
  ByteReader in(record);
  FileQueueEntry entry;
  entry.Length = in.U16();
  entry.EntryCreated = in.U32();
  entry.Status = Flags<FileQueueStatus>::FromBits(in.U32());
  entry.ModifierTime = in.U32();
  entry.AddressText = ReadText(in);
  if (!entry.IsPoll()) {
    entry.FileName = ReadText(in);
    if (entry.Status.Has(FileQueueStatus::kSecondText)) entry.SecondText = ReadText(in);
  }
  if (!in.Ok() || entry.Length < kMinLength) return std::nullopt;

  const std::optional<NetAddress> address = ParseAddress(entry.AddressText, 0);
  if (address && address->Zone != 0) entry.Address = *address;
  return entry;
}

bool FileQueueEntry::IsDueAt(UnixTime now) const {
  if (Status.Has(FileQueueStatus::kAfter)) return now >= ModifierTime;
  return !Status.Has(FileQueueStatus::kUntil) || now <= ModifierTime;
}

}  // namespace qx
