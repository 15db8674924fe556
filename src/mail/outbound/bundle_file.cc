#include "mail/outbound/bundle_file.h"

#include <array>

#include "foundation/files/file_ops.h"
#include "mail/store/netmail_folder.h"

namespace qx {
namespace {

constexpr uint8_t kContentMask = 0x0F;
constexpr uint8_t kQueueItemBit = 0x10;
constexpr uint8_t kMessageBit = 0x20;
constexpr uint8_t kPreparedBit = 0x40;
constexpr uint8_t kCancelledBit = 0x80;

constexpr size_t kRecordHeadSize = 2;  // The kind and the length of the text.
constexpr size_t kMaxRecordText = 253;

enum class Change { kAdded, kCancelled };

template <typename Counter>
void Apply(Change change, Counter& counter) {
  if (change == Change::kAdded) {
    ++counter;
  } else if (counter > 0) {
    --counter;
  }
}

void Count(BundleHeader& header, BundleRecordKind kind, Change change) {
  if (kind.Content == BundleContent::kAddress || kind.Content == BundleContent::kFurtherAddress) {
    Apply(change, header.AddressRecords);
  } else if (kind.Content != BundleContent::kScript) {
    Apply(change, header.MessageRecords);
  }
}

}  // namespace

Bytes BundleHeader::Encode() const {
  ByteWriter out(kSize);
  out.Text(kBundleSignature);
  out.U16(kBundleRevision);
  out.U32(Created);
  out.U32(MessageRecords);
  out.U16(FailedSessions);
  out.Zeros(2);
  out.U16(AddressRecords);
  out.U32(AddressCrc);
  return out.Take();
}

BundleHeader BundleHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  in.Skip(kBundleSignature.size() + sizeof kBundleRevision);
  BundleHeader header;
  header.Created = in.U32();
  header.MessageRecords = in.U32();
  header.FailedSessions = in.U16();
  in.Skip(2);
  header.AddressRecords = in.U16();
  header.AddressCrc = in.U32();
  return header;
}

uint8_t BundleRecordKind::Encode() const {
  return static_cast<uint8_t>(Content) | (QueueItem ? kQueueItemBit : 0) | (Message ? kMessageBit : 0) |
         (Prepared ? kPreparedBit : 0) | (Cancelled ? kCancelledBit : 0);
}

BundleRecordKind BundleRecordKind::Decode(uint8_t byte) {
  return {.Content = static_cast<BundleContent>(byte & kContentMask),
          .QueueItem = (byte & kQueueItemBit) != 0,
          .Message = (byte & kMessageBit) != 0,
          .Prepared = (byte & kPreparedBit) != 0,
          .Cancelled = (byte & kCancelledBit) != 0};
}

std::optional<uint32_t> BundleRecord::Number() const { return ParseMsgNumber(Text); }

bool BundleFile::BundleFileCreate(const std::string& path, const BundleHeader& header) {
  header_ = header;
  BundleRewind();
  if (!Note(KesFileCreate(path, kUpdateDenyWrite, file_))) return false;
  if (BundleWriteHeader()) return true;
  BundleFileClose();
  KesDeleteFile(path);
  return false;
}

bool BundleFile::BundleFileOpen(const std::string& path) {
  BundleRewind();
  std::array<uint8_t, BundleHeader::kSize> bytes{};
  if (!Note(KesFileOpen(path, kUpdateDenyWrite, file_) && KesFileReadExact(file_, bytes))) {
    BundleFileClose();
    return false;
  }
  header_ = BundleHeader::Decode(bytes);
  return true;
}

void BundleFile::BundleFileClose() {
  if (!KesFileClose(file_)) error_ = LastKesError;
}

bool BundleFile::BundleWriteHeader() { return Begin() && Note(KesFileWriteAt(file_, 0, header_.Encode())); }

bool BundleFile::BundleAppendRecord(BundleRecordKind kind, std::string_view text) {
  if (!Begin()) return false;
  text = text.substr(0, kMaxRecordText);
  ByteWriter record;
  record.U8(kind.Encode());
  record.Counted(text, text.size());
  if (!Note(KesFileSeek(file_, 0, SeekOrigin::kEnd) >= 0 && KesFileWriteAll(file_, record.View()))) return false;
  if (!kind.Cancelled) Count(header_, kind, Change::kAdded);
  return true;
}

bool BundleFile::BundleCancelRecord(const BundleRecord& record) {
  if (!Begin()) return false;
  BundleRecordKind kind = record.Kind;
  kind.Cancelled = true;
  if (!Note(KesFileWriteAt(file_, record.Position, std::array{kind.Encode()}))) return false;
  Count(header_, kind, Change::kCancelled);
  return true;
}

std::optional<BundleRecord> BundleFile::BundleReadRecord() {
  if (!Begin()) return std::nullopt;
  while (std::optional<BundleRecord> record = ReadAnyRecord()) {
    if (!record->Kind.Cancelled) return record;
  }
  return std::nullopt;
}

std::vector<uint32_t> BundleFile::ListedNumbers() {
  std::vector<uint32_t> numbers;
  BundleRewind();
  while (const std::optional<BundleRecord> record = BundleReadRecord()) {
    const std::optional<uint32_t> number = record->Number();
    if (number && (record->Kind.Message || record->Kind.QueueItem)) numbers.push_back(*number);
  }
  return numbers;
}

std::optional<BundleRecord> BundleFile::BundleFindRecord(BundleRecordKind kind) {
  BundleRewind();
  while (std::optional<BundleRecord> record = BundleReadRecord()) {
    if (record->Kind == kind) return record;
  }
  return std::nullopt;
}

bool BundleFile::Begin() { return Note(IsOpen() || Fail(KesErrorCode::kInvalidHandle)); }

bool BundleFile::Note(bool succeeded) {
  error_ = succeeded ? KesErrorCode::kNone : LastKesError;
  return succeeded;
}

std::optional<BundleRecord> BundleFile::ReadAnyRecord() {
  std::array<uint8_t, kRecordHeadSize + UINT8_MAX> bytes{};
  const int64_t count = KesFileSeek(file_, read_position_) < 0 ? -1 : KesFileRead(file_, bytes);
  if (!Note(count >= 0) || count == 0 || bytes[0] == 0) return std::nullopt;

  ByteReader in(ByteSpan(bytes).first(static_cast<size_t>(count)));
  BundleRecord record{.Kind = BundleRecordKind::Decode(in.U8()), .Position = read_position_};
  record.Text = AsText(in.Raw(in.U8()));
  if (!Note(in.Ok() || Fail(KesErrorCode::kInvalidFormat))) return std::nullopt;
  read_position_ += static_cast<int64_t>(in.Position());
  return record;
}

}  // namespace qx
