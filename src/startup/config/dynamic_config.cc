#include "startup/config/dynamic_config.h"

#include "foundation/files/kes_error.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr std::string_view kTitle = "Tolvarend Dynamic Configuration Data\x1A";
constexpr uint32_t kMagic = 0x19981009;
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 1024;
constexpr size_t kHeadSize = 8;
constexpr uint16_t kIndexed = 0x0001;
constexpr int kOpenWaitTenths = 100;

Bytes EncodeHeader() {
  ByteWriter out(kHeaderSize);
  out.Text(kTitle);
  out.U32(kMagic);
  out.U32(0);
  out.U32(kVersion);
  return out.Take();
}

bool IsHeader(ByteSpan header) {
  ByteReader in(header);
  const uint32_t magic = in.At(kTitle.size()).U32();
  in.Skip(sizeof(uint32_t));
  return magic == kMagic && in.U32() == kVersion;
}

}  // namespace

bool DynamicConfigFile::Open(std::string_view directory) {
  Bytes header(kHeaderSize);
  if (OpenOrCreate(AppendBackslash(directory) + "QXDYNCFG.DAT") && KesFileReadExact(file_, header) &&
      (IsHeader(header) || Fail(KesErrorCode::kInvalidFormat))) {
    return true;
  }
  KesFileAbandon(file_);
  return false;
}

bool DynamicConfigFile::OpenOrCreate(const std::string& name) {
  if (OpenSharedFile(name, kUpdateDenyNone, kOpenWaitTenths, file_)) return true;
  if (LastKesError != KesErrorCode::kFileNotFound) return false;
  // When the creation fails, another task may have been quicker.
  if (KesFileCreateNew(name, kUpdateDenyAll, file_) &&
      !(KesFileWriteAll(file_, EncodeHeader()) && KesFileClose(file_))) {
    return false;
  }
  return OpenSharedFile(name, kUpdateDenyNone, kOpenWaitTenths, file_);
}

std::optional<DynamicConfigRecord> DynamicConfigFile::FindRecord(DynamicConfigKind kind, std::optional<uint8_t> index) {
  const int64_t size = KesFileSize(file_);
  if (size < 0) return std::nullopt;
  Bytes head(kHeadSize);
  for (int64_t offset = kHeaderSize; offset + std::ssize(head) <= size;) {
    if (!KesFileReadAt(file_, offset, head)) return std::nullopt;
    ByteReader in(head);
    DynamicConfigRecord record{.Kind = DynamicConfigKind{in.U16()}, .Data = Bytes(in.U16()), .Offset = offset};
    record.Index = in.U8();
    in.Skip(1);
    if ((in.U16() & kIndexed) == 0) record.Index.reset();
    offset += std::ssize(head) + std::ssize(record.Data);
    if (offset <= size && record.Kind == kind && record.Index == index) {
      return KesFileReadExact(file_, record.Data) ? std::optional(record) : std::nullopt;
    }
  }
  Fail(KesErrorCode::kNoMoreFiles);
  return std::nullopt;
}

bool DynamicConfigFile::WriteRecord(const DynamicConfigRecord& record) {
  ByteWriter out;
  out.U16(static_cast<uint16_t>(record.Kind));
  out.U16(static_cast<uint16_t>(record.Data.size()));
  out.U8(record.Index.value_or(0));
  out.U8(0);
  out.U16(record.Index ? kIndexed : 0);
  out.Raw(record.Data);
  const int64_t offset = record.Offset != 0 ? record.Offset : KesFileSize(file_);
  return offset >= 0 && KesFileWriteAt(file_, offset, out.View());
}

std::optional<SessionWindowPos> LoadWindowPosition() {
  DynamicConfigFile file;
  if (!file.Open(g_directories.System)) return std::nullopt;
  const auto record = file.FindRecord(DynamicConfigKind::kWindowPosition, kTaskNumber);
  if (!record) return std::nullopt;
  ByteReader in(record->Data);
  return SessionWindowPos{in.I32(), in.I32(), in.I32(), in.I32(), in.U32()};
}

bool StoreWindowPosition(const SessionWindowPos& position) {
  ByteWriter out;
  for (const int32_t value : {position.X, position.Top, position.Width, position.Height}) out.I32(value);
  out.U32(position.Flags);
  DynamicConfigRecord record{.Kind = DynamicConfigKind::kWindowPosition, .Index = kTaskNumber, .Data = out.Take()};

  DynamicConfigFile file;
  if (!file.Open(g_directories.System)) return false;
  const auto old = file.FindRecord(record.Kind, record.Index);
  if (old && old->Data.size() == record.Data.size()) record.Offset = old->Offset;
  return file.WriteRecord(record);
}

}  // namespace qx
