#include "mail/send/send_list.h"

#include <array>
#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "mail/format/packet.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr size_t kLengthSize = 2;  // The word that begins a record and counts the bytes behind it.
constexpr int64_t kEmptyPacketSize = PacketHeader::kSize + sizeof(uint16_t);

void WriteName(ByteWriter& out, std::string_view name) {
  name = name.substr(0, kMaxTextLength);
  out.Counted(name, name.size());
}

std::string ReadName(ByteReader& in) { return std::string(AsText(in.Raw(in.U8()))); }

Bytes EncodeRecord(const SendListEntry& entry) {
  ByteWriter out;
  out.Zeros(kLengthSize);
  out.U32(entry.Flags.bits());
  out.I32(entry.Reference);
  WriteName(out, entry.FileName);
  if (entry.Flags.Has(SendFlag::kHasSendAsName)) WriteName(out, entry.SendAsName);
  const auto length = static_cast<uint16_t>(out.Position() - kLengthSize);
  out.At(0).U16(length);
  return out.Take();
}

SendListEntry DecodeBody(ByteReader& in) {
  SendListEntry entry;
  entry.Flags = SendListFlags::FromBits(in.U32());
  entry.Reference = in.I32();
  entry.FileName = ReadName(in);
  if (entry.Flags.Has(SendFlag::kHasSendAsName)) entry.SendAsName = ReadName(in);
  return entry;
}

}  // namespace

bool SendListEntry::IsIn(SendCategory category) const {
  const bool waits = !Flags.Has(SendFlag::kAttempted | SendFlag::kSent | SendFlag::kExcluded);
  const bool is_file = !Flags.Has(SendFlag::kRequestMarker | SendFlag::kPollMarker);
  switch (category) {
    case SendCategory::kAll:
      return true;
    case SendCategory::kRequestLists:
      return waits && Flags.Has(SendFlag::kRequestList);
    case SendCategory::kPackets:
      return waits && Flags.Has(SendFlag::kPacket);
    case SendCategory::kUnsent:
      return waits && is_file;
    case SendCategory::kUnsentButRequestLists:
      return waits && is_file && !Flags.Has(SendFlag::kRequestList);
    case SendCategory::kTemporary:
      return Flags.Has(SendFlag::kTemporary) && !Flags.Has(SendFlag::kAttempted);
    case SendCategory::kSentPackets:
      return Flags.HasAll(SendFlag::kPacket | SendFlag::kAttempted | SendFlag::kSent);
    case SendCategory::kQueueResults:
      return Flags.Has(SendFlag::kFromQueue | SendFlag::kSpoolFile) ||
             Flags.HasAll(SendFlag::kRequestList | SendFlag::kSent);
  }
  return false;
}

std::unique_ptr<SendList> SendList::Create() {
  KesFile file;
  if (!KesFileCreate(SendListFileName(), kUpdateDenyAll, file)) return nullptr;
  return std::unique_ptr<SendList>(new SendList(std::move(file)));
}

bool SendList::SendListAdd(SendListEntry entry) {
  entry.Flags.Set(SendFlag::kHasSendAsName, !entry.SendAsName.empty());
  if (entry.Flags.Has(SendFlag::kRequestList | SendFlag::kPacket)) entry.Flags.Set(SendFlag::kTemporary);
  const Bytes record = EncodeRecord(entry);
  if (!Note(KesFileWriteAt(file_, size_, record))) return false;

  size_ += std::ssize(record);
  ++count_;
  if (entry.Flags.Has(SendFlag::kRequestList)) request_lists_present_ = true;
  if (!entry.Flags.Has(SendFlag::kEmptyPacket)) only_empty_packet_ = false;
  return true;
}

std::optional<SendListEntry> SendList::SendListFindNext(SendCategory category) {
  error_ = KesErrorCode::kNone;
  while (std::optional<SendListEntry> entry = ReadNext()) {
    if (entry->IsIn(category)) return entry;
  }
  return std::nullopt;
}

std::optional<std::vector<SendListEntry>> SendList::Collect(SendCategory category) {
  std::vector<SendListEntry> entries;
  SendListRewind();
  while (std::optional<SendListEntry> entry = SendListFindNext(category)) entries.push_back(std::move(*entry));
  if (Failed()) return std::nullopt;
  return entries;
}

bool SendList::SendListSetFlags(SendListEntry& entry, SendListFlags flags) {
  entry.Flags.Set(flags);
  ByteWriter out;
  out.U32(entry.Flags.bits());
  return Note(KesFileWriteAt(file_, entry.Position + int64_t{kLengthSize}, out.View()));
}

bool SendList::MarkEmptyPackets() {
  SendListRewind();
  while (std::optional<SendListEntry> entry = SendListFindNext(SendCategory::kPackets)) {
    const std::optional<int64_t> size = KesGetFileSize(entry->FileName);
    if (size && *size <= kEmptyPacketSize && !SendListSetFlags(*entry, SendFlag::kEmptyPacket)) return false;
  }
  return !Failed();
}

std::string SendList::ErrorLine() const { return "? " + FileErrorText(file_.Name, error_); }

bool SendList::Note(bool succeeded) {
  error_ = succeeded ? KesErrorCode::kNone : LastKesError;
  return succeeded;
}

std::optional<SendListEntry> SendList::ReadNext() {
  if (read_position_ >= size_) return std::nullopt;
  std::array<uint8_t, kLengthSize> length{};
  if (!Note(KesFileReadAt(file_, read_position_, length))) return std::nullopt;
  Bytes body(ByteReader(length).U16());
  if (!Note(KesFileReadExact(file_, body))) return std::nullopt;

  ByteReader in(body);
  SendListEntry entry = DecodeBody(in);
  if (!Note(in.Ok() || Fail(KesErrorCode::kInvalidFormat))) return std::nullopt;
  entry.Position = read_position_;
  read_position_ += std::ssize(length) + std::ssize(body);
  return entry;
}

std::string SendListFileName() { return g_directories.Work + "QXSNDLST.TMP"; }

bool EnsureSendList() {
  if (!g_send_list) g_send_list = SendList::Create();
  return g_send_list != nullptr;
}

void DisposeSendList() {
  if (!g_send_list) return;
  g_send_list.reset();
  KesDeleteFile(SendListFileName());
}

}  // namespace qx
