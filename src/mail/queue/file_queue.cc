#include "mail/queue/file_queue.h"

#include <algorithm>
#include <utility>

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/process/scoped.h"
#include "foundation/status/call_state.h"
#include "foundation/time/now.h"
#include "mail/queue/queue_access.h"
#include "mail/queue/queue_destinations.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

using Status = FileQueueStatus;

constexpr size_t kSequentialReadAhead = 24576;
constexpr size_t kRandomReadAhead = 1024;

bool IsRemoteAddress(const NetAddress& address) {
  return address.Net != 0 && std::ranges::any_of(g_call.RemoteAkas, [&](const RemoteAka& aka) {
           return !aka.Denied && aka.Address == address;
         });
}

bool IsComplete(const FileQueueEntry& entry) {
  return (entry.IsPoll() || !entry.FileName.empty()) &&
         (!entry.Status.Has(Status::kSecondText) || !entry.SecondText.empty());
}

}  // namespace

std::string FileQueuePath() { return SystemFile("FILQUEUE.QX"); }

FileQueue::OpenResult FileQueue::Open(Access access) {
  Close();
  SetNow();
  const OpenMode mode = access == Access::kExclusive ? kUpdateDenyAll : kUpdateDenyNone;
  bool opened = KesFileOpen(FileQueuePath(), mode, file_);
  if (!opened && LastKesError == KesErrorCode::kFileNotFound) {
    if (const OpenResult created = Create(); created != OpenResult::kOpen) return created;
    opened = KesFileOpen(FileQueuePath(), mode, file_);
  }
  if (!opened) {
    last_error_ = LastKesError;
    return last_error_ == KesErrorCode::kPathNotFound ? OpenResult::kFailed : OpenResult::kInUse;
  }
  const OpenResult result = ReadHeader();
  if (result != OpenResult::kOpen) Close();
  return result;
}

FileQueue::OpenResult FileQueue::Create() {
  last_error_ = KesErrorCode::kFileNotFound;
  // The holder of the lock may be replacing the file.
  if (KesFileExists(FileQueueLock::Path())) return OpenResult::kInUse;

  KesFile file;
  if (!KesFileCreateNew(FileQueuePath(), kUpdateDenyAll | KesOpenMode::kPrivate, file)) {
    last_error_ = LastKesError;
    return IsHeldByAnother(last_error_) ? OpenResult::kInUse : OpenResult::kFailed;
  }
  const FileQueueHeader header{.Created = now_, .PackedDate = now_ - now_ % kSecondsPerDay};
  if (KesFileWriteAll(file, header.Encode()) && KesFileFlush(file) && KesFileClose(file)) return OpenResult::kOpen;
  last_error_ = LastKesError;
  KesFileAbandon(file);
  KesDeleteFile(FileQueuePath());
  return OpenResult::kFailed;
}

FileQueue::OpenResult FileQueue::ReadHeader() {
  Bytes bytes(FileQueueHeader::kSize);
  if (!KesFileReadAt(file_, 0, bytes)) {
    last_error_ = LastKesError;
    return OpenResult::kFailed;
  }
  const std::optional<FileQueueHeader> header = FileQueueHeader::Decode(bytes);
  if (!header) {
    last_error_ = KesErrorCode::kInvalidFormat;
    return OpenResult::kInvalidHeader;
  }
  header_ = *header;
  last_error_ = KesErrorCode::kNone;
  whole_up_to_ = kFirstRecord;
  Seek(kFirstRecord);
  return OpenResult::kOpen;
}

void FileQueue::Close() {
  if (!KesFileClose(file_)) Fail(LastKesError);
  buffer_ = {};
}

void FileQueue::Seek(int32_t position) {
  read_position_ = position;
  buffer_.clear();
}

std::optional<FileQueueEntry> FileQueue::ReadNext(Flags<FileQueueStatus> skipped) {
  while (std::optional<FileQueueEntry> entry = EntryAt(read_position_, kSequentialReadAhead)) {
    read_position_ += static_cast<int32_t>(FileQueueEntry::kLengthSize + entry->Length);
    if (!entry->Status.Has(skipped)) return entry;
  }
  return std::nullopt;
}

std::optional<FileQueueEntry> FileQueue::ReadAt(int32_t position) {
  buffer_.clear();
  return EntryAt(position, kRandomReadAhead);
}

bool FileQueue::Append(FileQueueEntry& entry) {
  if (!IsOpen()) return Fail(KesErrorCode::kInvalidHandle);
  if (entry.Status.Has(Status::kDel) || !IsComplete(entry)) return Fail(KesErrorCode::kInvalidFormat);
  // The recovery replaces all records by those of the work copy.
  if (header_.PackMarker != 0) return Fail(KesErrorCode::kAccessDenied);

  const std::optional<int32_t> end = FindEnd();
  if (!end) return false;
  entry.AddressText = AddressToText(entry.Address);
  const Bytes record = entry.Encode();
  buffer_.clear();
  // What a killed writer left of a record would swallow the start of this one.
  if (!CutAt(*end)) return Fail(LastKesError);
  if (!KesFileWriteAll(file_, record)) {
    last_error_ = LastKesError;
    CutAt(*end);
    return false;
  }
  entry.Length = static_cast<uint16_t>(record.size() - FileQueueEntry::kLengthSize);
  entry.Position = *end;
  whole_up_to_ = *end + static_cast<int32_t>(record.size());
  unflushed_ = true;
  return true;
}

bool FileQueue::Flush() {
  unflushed_ = unflushed_ && !KesFileFlush(file_);
  return !unflushed_ || Fail(LastKesError);
}

bool FileQueue::SetStatus(int32_t position, Flags<FileQueueStatus> status) {
  ByteWriter out;
  out.U32(status.bits());
  return OverwriteStatus(position, out.View());
}

bool FileQueue::SetStatusTime(int32_t position, Flags<FileQueueStatus> status, UnixTime modifier_time) {
  ByteWriter out;
  out.U32(status.bits());
  out.U32(static_cast<uint32_t>(modifier_time));
  return OverwriteStatus(position, out.View());
}

bool FileQueue::FileStillQueued(std::string_view file_name, int32_t except_position) {
  const ScopedValue resume_there(read_position_, read_position_);
  Seek(kFirstRecord);
  while (const std::optional<FileQueueEntry> entry = ReadNext(Status::kDel | Status::kFReq)) {
    const bool expired = entry->Status.Has(Status::kUntil) && entry->ModifierTime < now_;
    if (entry->Status.Has(Status::kFile) && entry->Position != except_position && !expired &&
        !HasWildcards(entry->FileName) && IsSamePath(entry->FileName, file_name)) {
      return true;
    }
  }
  return Failed();
}

std::optional<FileQueueEntry> FileQueue::NextDueForRemote(Pass pass) {
  Flags<Status> skipped = Status::kDel | Status::kLock | (g_call.WeCalled ? Status::kHold : Status::kOurCallsOnly);
  skipped.Set(Status::kFReq, pass != Pass::kFirst || !g_session.RemoteTakesRequests);
  skipped.Set(Status::kSpool, session_changed_);
  std::optional<FileQueueEntry> entry = ReadNext(skipped);
  while (entry && !IsDueForRemote(*entry)) entry = ReadNext(skipped);
  scan_end_ = read_position_;
  return entry;
}

bool FileQueue::IsDueForRemote(const FileQueueEntry& entry) const {
  const bool refused = g_session.NoArcmailForRemote && entry.Status.HasAll(Status::kFile | Status::kArcmail) &&
                       !entry.Status.Has(Status::kImm);
  return IsRemoteAddress(entry.Address) && entry.IsDueAt(now_) && EventAllows(entry) && !refused;
}

void FileQueue::BeginFirstPass() {
  Seek(kFirstRecord);
  scan_end_ = kFirstRecord;
  spool_start_ = 0;
  session_changed_ = false;
}

void FileQueue::SetNow() { now_ = UnixTimeNow(); }

bool FileQueue::PackDue() const { return header_.PackMarker != 0 || header_.PackedDate + kSecondsPerDay <= now_; }

std::optional<ByteSpan> FileQueue::Window(int32_t position, size_t size, size_t read_ahead) {
  if (position < buffer_start_ || static_cast<size_t>(position - buffer_start_) + size > buffer_.size()) {
    buffer_start_ = position;
    buffer_.resize(std::max(size, read_ahead));
    const int64_t count = KesFileSeek(file_, position) < 0 ? -1 : KesFileRead(file_, buffer_);
    if (count < 0) last_error_ = LastKesError;
    buffer_.resize(std::cmp_less(count, size) ? 0 : count);
    if (buffer_.empty()) return std::nullopt;
  }
  return ByteSpan(buffer_).subspan(position - buffer_start_, size);
}

std::optional<ByteSpan> FileQueue::RecordAt(int32_t position, size_t read_ahead) {
  last_error_ = IsOpen() ? KesErrorCode::kNone : KesErrorCode::kInvalidHandle;
  // The length is looked at again after every read: a torn record may have been replaced by another since.
  for (size_t size = FileQueueEntry::kLengthSize; !Failed();) {
    const std::optional<ByteSpan> bytes = Window(position, size, read_ahead);
    if (!bytes) break;
    const size_t length = ByteReader(*bytes).U16();
    size = FileQueueEntry::kLengthSize + length;
    if (length < FileQueueEntry::kMinLength) {
      last_error_ = KesErrorCode::kInvalidFormat;
    } else if (bytes->size() == size) {
      return bytes;
    }
  }
  return std::nullopt;
}

std::optional<FileQueueEntry> FileQueue::EntryAt(int32_t position, size_t read_ahead) {
  const std::optional<ByteSpan> record = RecordAt(position, read_ahead);
  if (!record) return std::nullopt;
  std::optional<FileQueueEntry> entry = FileQueueEntry::Decode(*record);
  if (entry) {
    entry->Position = position;
  } else {
    last_error_ = KesErrorCode::kInvalidFormat;
  }
  return entry;
}

std::optional<int32_t> FileQueue::FindEnd() {
  buffer_.clear();
  while (const std::optional<ByteSpan> record = RecordAt(whole_up_to_, kSequentialReadAhead)) {
    whole_up_to_ += static_cast<int32_t>(record->size());
  }
  if (Failed()) return std::nullopt;
  return whole_up_to_;
}

bool FileQueue::CutAt(int32_t position) { return KesFileSeek(file_, position) >= 0 && KesFileTruncate(file_); }

bool FileQueue::OverwriteStatus(int32_t position, ByteSpan bytes) {
  if (!IsOpen()) return Fail(KesErrorCode::kInvalidHandle);
  if (position < kFirstRecord) return Fail(KesErrorCode::kInvalidParameters);
  buffer_.clear();
  last_error_ = KesErrorCode::kNone;
  return Flush() &&
         (KesFileWriteAt(file_, position + int64_t{FileQueueEntry::kStatusOffset}, bytes) || Fail(LastKesError));
}

bool FileQueue::Fail(KesErrorCode error) {
  last_error_ = error;
  return false;
}

FileQueue& EnsureFileQueue() {
  if (!g_file_queue) g_file_queue = std::make_unique<FileQueue>();
  return *g_file_queue;
}

void DisposeFileQueue() { g_file_queue.reset(); }

}  // namespace qx
