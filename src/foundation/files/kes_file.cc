/*
 * Wraps HostFile so that failures become plain return values plus a code in LastKesError. The open
 * and create functions go through one helper and differ only in the action they pass; reads,
 * writes and seeks turn the handle's code into a count, a position or -1. The exact, positioned
 * and whole-file functions are built from those. OpenSharedFile adds a retry loop that uses
 * LastKesError to decide whether waiting can help.
 */
#include "foundation/files/kes_file.h"

#include <tuple>

#include "foundation/input/keyboard_lock.h"
#include "foundation/process/program.h"
#include "foundation/time/deadline.h"

namespace qx {
namespace {

// These are tenths of a second: one minute by default, two minutes at most, and 1.5 seconds
// between tries.
constexpr int kDefaultShareWaitTenths = 600;
constexpr int kMaxShareWaitTenths = 1200;
constexpr int kShareRetryTenths = 15;

bool Open(std::string_view name, OpenMode mode, OpenAction action, KesFile& file) {
  // The name is copied before the old text is replaced, since `name` may view file.Name itself.
  // After this line such a view may dangle, so the open uses file.Name. A failed open leaves the
  // new name in the record.
  file.Name = std::string(name);
  return Succeeded(file.Handle.Open(file.Name, mode, action));
}

// Whether the open that just failed may succeed once another task lets go.
bool WorthWaiting(std::string_view name, OpenMode mode) {
  if (LastKesError == KesErrorCode::kSharingViolation) return true;
  if (LastKesError != KesErrorCode::kAccessDenied) return false;
  FileInfo info;
  // The result is compared directly and not passed to Succeeded, which would overwrite the reason
  // of the failed open. If the query fails, the file counts as not read-only.
  const bool read_only = QueryPath(name, info) == KesErrorCode::kNone && info.Attr.Has(KesFileAttr::kReadOnly);
  // A read-only attribute explains why a writer was refused, and waiting does not cure that. A
  // refused reader, or a writer to a file without the attribute, may have met another holder.
  return mode.Has(KesOpenMode::kReadOnly) || !read_only;
}

}  // namespace

bool KesFileOpen(std::string_view name, OpenMode mode, KesFile& file) {
  return Open(name, mode, OpenAction::kOpenExisting, file);
}

bool KesFileCreate(std::string_view name, OpenMode mode, KesFile& file) {
  return Open(name, mode, OpenAction::kCreateOrTruncate, file);
}

bool KesFileCreateNew(std::string_view name, OpenMode mode, KesFile& file) {
  return Open(name, mode, OpenAction::kCreateNew, file);
}

bool KesFileOpenOrCreate(std::string_view name, OpenMode mode, KesFile& file) {
  return Open(name, mode, OpenAction::kOpenOrCreate, file);
}

bool KesFileCreateUnnamed(std::string_view name, OpenMode mode, KesFile& file) {
  return Open(name, mode, OpenAction::kCreateUnnamed, file);
}

bool KesFilePublish(KesFile& file, std::string_view name) {
  // The record takes the new name only after success, so a failed publish leaves the old one in
  // place.
  if (!Succeeded(file.Handle.Publish(name))) return false;
  file.Name = std::string(name);
  return true;
}

bool OpenSharedFile(std::string_view name, OpenMode mode, int timeout_tenths, KesFile& file) {
  // 1200 is kept, while 1201 becomes 600 and not 1200.
  if (timeout_tenths == 0 || timeout_tenths > kMaxShareWaitTenths) timeout_tenths = kDefaultShareWaitTenths;
  const Deadline deadline = SetDeadline(timeout_tenths);
  const std::string path(name);  // `name` may be the record's own, which the open rewrites.
  // The first open comes before any look at the deadline, so there is at least one try.
  while (!KesFileOpen(path, mode, file)) {
    if (DeadlinePassed(deadline) || !WorthWaiting(path, mode)) return false;
    if (g_program.IsMailer() && QuitKeyWaiting()) return false;
    // The pause is not shortened to the time left, so the wait can run past the deadline, with one
    // more try after it.
    DelayTenths(kShareRetryTenths);
  }
  return true;
}

bool KesFileClose(KesFile& file) { return Succeeded(file.Handle.Close()); }

// The result bypasses Succeeded, so LastKesError keeps an earlier reason.
void KesFileCloseRead(KesFile& file) { std::ignore = file.Handle.Close(); }

void KesFileAbandon(KesFile& file) { std::ignore = file.Handle.Close(); }

int64_t KesFileRead(KesFile& file, MutableByteSpan buffer) {
  size_t count = 0;
  if (!Succeeded(file.Handle.Read(buffer, count))) return -1;
  // The end of the file also counts as short, so a loop that reads to the end finishes with
  // kReadError set; callers must go by the count.
  if (count < buffer.size()) LastKesError = KesErrorCode::kReadError;
  return static_cast<int64_t>(count);
}

int64_t KesFileWrite(KesFile& file, ByteSpan data) {
  size_t count = 0;
  // An error after part of the data gives that part's size: 1000 of 4096 bytes returns 1000 with
  // the reason kept, and KesFileWriteAll turns it into false.
  if (!Succeeded(file.Handle.Write(data, count)) && count == 0) return -1;
  return static_cast<int64_t>(count);
}

// -1 equals no buffer size, so one comparison catches both failures and short counts.
bool KesFileReadExact(KesFile& file, MutableByteSpan buffer) { return KesFileRead(file, buffer) == std::ssize(buffer); }
bool KesFileWriteAll(KesFile& file, ByteSpan data) { return KesFileWrite(file, data) == std::ssize(data); }
bool KesFileWriteAll(KesFile& file, std::string_view text) { return KesFileWriteAll(file, AsBytes(text)); }

int64_t KesFileSeek(KesFile& file, int64_t offset, SeekOrigin origin) {
  int64_t position = 0;
  return Succeeded(file.Handle.Seek(offset, origin, position)) ? position : -1;
}

int64_t KesFileSize(KesFile& file) {
  int64_t size = 0;
  return Succeeded(file.Handle.Size(size)) ? size : -1;
}

bool KesFileReadAt(KesFile& file, int64_t offset, MutableByteSpan buffer) {
  return KesFileSeek(file, offset) >= 0 && KesFileReadExact(file, buffer);
}

bool KesFileWriteAt(KesFile& file, int64_t offset, ByteSpan data) {
  return KesFileSeek(file, offset) >= 0 && KesFileWriteAll(file, data);
}

bool KesFileTruncate(KesFile& file) { return Succeeded(file.Handle.Truncate()); }
bool KesFileFlush(KesFile& file) { return Succeeded(file.Handle.Sync()); }
bool KesFileSetTime(KesFile& file, UnixTime time) { return Succeeded(file.Handle.SetWriteTime(time)); }
// The handle is asked only when it is open.
bool KesFileIsDevice(const KesFile& file) { return file.IsOpen() && file.Handle.IsDevice(); }

std::optional<Bytes> ReadWholeFile(std::string_view name, OpenMode mode) {
  KesFile file;
  if (!KesFileOpen(name, mode, file)) return std::nullopt;
  // The size is taken once: data appended later is left out, and a file that shrinks meanwhile
  // gives none. An empty file gives empty Bytes, not none.
  const int64_t size = KesFileSize(file);
  if (size < 0) return std::nullopt;
  Bytes data(size);
  if (!KesFileReadExact(file, data)) return std::nullopt;
  return data;
}

bool WriteWholeFile(std::string_view name, ByteSpan data, OpenMode mode) {
  KesFile file;
  // The close is part of the result because it can still report lost data. A failed write leaves
  // the partial file on disk.
  return KesFileCreate(name, mode, file) && KesFileWriteAll(file, data) && KesFileClose(file);
}

}  // namespace qx
