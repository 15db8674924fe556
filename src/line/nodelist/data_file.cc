/*
 * Records lie at their number times the record size, with the header at the start of record 0.
 * Freed records form a chain: the header names the first, and each begins with the number of the
 * next. The header is changed in memory and reaches the file through `TaFlushData` or
 * `TaCloseData`, so a writer must end with one of them. Index files use the same opening,
 * numbering and chain for their pages.
 */
#include "line/nodelist/data_file.h"

namespace qx {
namespace {

constexpr size_t kStatusSize = 4;
// Zero can never be a link, because record 0 is the header and the chain ends with -1.
constexpr int32_t kInUse = 0;

TaError CheckRecordSize(size_t size) {
  if (size > kMaxDataRecSize) return TaError::kRecordTooLarge;
  // Record 0 must have room for the whole header.
  return size < TaFileHeader::kSize ? TaError::kRecordTooSmall : TaError::kNone;
}

}  // namespace

Bytes TaFileHeader::Encode() const {
  ByteWriter out(kSize);
  out.I32(FirstFree);
  out.I32(NumberFree);
  out.I32(RootPage);
  out.U16(ItemSize);
  return out.Take();
}

TaFileHeader TaFileHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  return {in.I32(), in.I32(), in.I32(), in.U16()};
}

TaError TaDataFile::TaOpenFile(const std::string& path, size_t record_size, TaAccess access) {
  const TaError error = CheckRecordSize(record_size);
  return error != TaError::kNone ? error : Open(path, record_size, access, TaError::kRecordSizeDiffers);
}

TaError TaDataFile::TaCreateData(const std::string& path, size_t record_size) {
  if (const TaError error = CheckRecordSize(record_size); error != TaError::kNone) TaFatalError(error, path, 0);
  return Create(path, record_size);
}

TaError TaDataFile::Open(const std::string& path, size_t item_size, TaAccess access, TaError when_size_differs) {
  changed_ = false;
  if (!KesFileOpen(path, access == TaAccess::kRead ? kReadDenyWrite : kUpdateDenyAll, file_))
    return TaError::kFileError;

  Bytes first(item_size);
  // An empty file leaves the buffer zeroed, so its item size is 0 and the comparison below rejects
  // it.
  ReadItem(0, first);
  header_ = TaFileHeader::Decode(first);
  if (header_.ItemSize != item_size) {
    KesFileCloseRead(file_);
    return when_size_differs;
  }
  const int64_t size = KesFileSize(file_);
  if (size < 0) Fail(TaError::kFileError, 0);
  // Rounded down, so an incomplete record at the end is not counted: 1050 bytes in records of 100
  // give 10.
  record_count_ = static_cast<int32_t>(size / header_.ItemSize);
  return TaError::kNone;
}

TaError TaDataFile::Create(const std::string& path, size_t item_size) {
  if (!KesFileCreate(path, kUpdateDenyWrite, file_)) return TaError::kFileError;
  header_ = {.ItemSize = static_cast<uint16_t>(item_size)};
  record_count_ = 1;
  Bytes first = header_.Encode();
  // Record 0 is filled up to full size, so that the file holds whole records from the start.
  first.resize(item_size);
  WriteItem(0, first);
  return TaError::kNone;
}

void TaDataFile::TaFlushData() {
  if (!IsOpen() || !changed_) return;
  WriteItem(0, header_.Encode());
  if (!sync_left_to_caller_ && !KesFileFlush(file_)) Fail(TaError::kFileError, 0);
  // Cleared last, because `WriteItem` sets it again while writing the header.
  changed_ = false;
}

void TaDataFile::TaCloseData() {
  TaFlushData();
  if (!KesFileClose(file_)) Fail(TaError::kFileError, 0);
}

void TaDataFile::TaDeleteRec(int32_t number) {
  // Freeing a record twice would make the chain run in a circle, hence the look at its status
  // first.
  if (Holds(number) && ReadStatus(number) == kInUse) Release(number);
}

void TaDataFile::RebuildFreeChain(const std::function<bool()>& go_on) {
  header_.FirstFree = TaFileHeader::kNoFreeRecord;
  header_.NumberFree = 0;
  // Set here so that the header is written even if no free record turns up.
  changed_ = true;
  for (int32_t number = 1; number < record_count_ && go_on(); ++number) {
    if (ReadStatus(number) != kInUse) Release(number);
  }
  TaFlushData();
}

int32_t TaDataFile::TaNewRecNo() {
  changed_ = true;
  // The count grows before anything is written; the caller has to store the record under this
  // number.
  if (header_.FirstFree == TaFileHeader::kNoFreeRecord) return record_count_++;
  const int32_t number = header_.FirstFree;
  if (!Holds(number)) Fail(TaError::kIncompatibleFormat, number);
  // With the chain 7, 3, -1 this hands out 7 and makes 3 the first free record.
  header_.FirstFree = ReadStatus(number);
  --header_.NumberFree;
  return number;
}

// Overwrites only the first four bytes; the rest of the old record stays in the file.
void TaDataFile::Release(int32_t number) {
  ByteWriter link;
  link.I32(header_.FirstFree);
  WriteItem(number, link.View());
  header_.FirstFree = number;
  ++header_.NumberFree;
}

int32_t TaDataFile::ReadStatus(int32_t number) {
  // Stays zero, meaning in use, when the record lies past the end of the file.
  std::array<uint8_t, kStatusSize> bytes{};
  ReadItem(number, bytes);
  return ByteReader(bytes).I32();
}

bool TaDataFile::ReadItem(int32_t number, MutableByteSpan bytes) {
  if (number < 0) return false;
  if (KesFileSeek(file_, int64_t{number} * header_.ItemSize) < 0) Fail(TaError::kFileError, number);
  const int64_t count = KesFileRead(file_, bytes);
  // Nothing read means the end of the file and is left to the caller; a partial or failed read is
  // fatal.
  if (count != 0 && count != std::ssize(bytes)) Fail(TaError::kFileError, number);
  return count != 0;
}

void TaDataFile::WriteItem(int32_t number, ByteSpan bytes) {
  changed_ = true;
  if (!KesFileWriteAt(file_, int64_t{number} * header_.ItemSize, bytes)) Fail(TaError::kFileError, number);
}

}  // namespace qx
