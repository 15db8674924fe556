#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_support.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace qx {
namespace {

using enum KesErrorCode;

constexpr mode_t kPrivatePermissions = 0600;
constexpr mode_t kUsualPermissions = 0666;

int g_open_count = 0;

// Why `action` cannot be taken on what the path names, if that is known before the open.
KesErrorCode Refusal(const ResolvedPath& resolved, OpenAction action, bool writes) {
  if (resolved.Error == kNone) {
    if (action == OpenAction::kCreateNew) return kFileExists;
    return resolved.Ambiguous && writes ? kAccessDenied : kNone;
  }
  if (resolved.Error != kFileNotFound || action == OpenAction::kOpenExisting) return resolved.Error;
  if (resolved.Host.find_first_of("*?", resolved.Host.rfind('/') + 1) != std::string::npos) return kWildcardsNotAllowed;
  return kNone;
}

int OpenFlags(OpenAction action, bool writes) {
  // A share marker needs read access, so a file that is only written is opened for both.
  const int flags = (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (action == OpenAction::kOpenExisting) return flags;
  return flags | O_CREAT | (action == OpenAction::kCreateNew ? O_EXCL : 0);
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept { *this = std::move(other); }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this == &other) return *this;
  Close();
  descriptor_ = std::exchange(other.descriptor_, -1);
  host_path_ = std::move(other.host_path_);
  readable_ = other.readable_;
  writable_ = other.writable_;
  device_ = other.device_;
  name_unsynced_ = other.name_unsynced_;
  return *this;
}

HostFile::~HostFile() { Close(); }

int HostFile::OpenCount() { return g_open_count; }

KesErrorCode HostFile::Open(std::string_view path, Flags<KesOpenMode> mode, OpenAction action) {
  using enum KesOpenMode;
  Close();
  const bool creates = action != OpenAction::kOpenExisting;
  if (!creates && !mode.Has(kReadOnly | kReadWrite | kWriteOnly)) return kInvalidParameters;
  writable_ = creates || !mode.Has(kReadOnly);
  readable_ = !mode.Has(kWriteOnly) || (!creates && mode.Has(kReadOnly | kReadWrite));

  const ResolvedPath resolved = ResolvePath(path);
  host_path_ = resolved.Host;
  name_unsynced_ = resolved.Error != kNone;
  KesErrorCode error = Refusal(resolved, action, writable_);
  if (error == kNone) error = InjectedFault(creates ? FileOperation::kCreate : FileOperation::kOpen, host_path_);
  if (error != kNone) return error;

  descriptor_ = open(host_path_.c_str(), OpenFlags(action, writable_),
                     mode.Has(kPrivate) ? kPrivatePermissions : kUsualPermissions);
  if (descriptor_ < 0) return MapOsReturnCode(errno);
  ++g_open_count;

  error = Admit(mode);
  if (error == kNone && !device_) {
    if (creates && mode.Has(kPrivate)) fchmod(descriptor_, kPrivatePermissions);
    if (action == OpenAction::kCreateOrTruncate && !name_unsynced_) {
      error = CheckResult(ftruncate(descriptor_, 0));
    } else if (mode.Has(kAtEnd)) {
      error = CheckResult(lseek(descriptor_, 0, SEEK_END));
    }
  }
  if (error != kNone) Close();
  return error;
}

KesErrorCode HostFile::Admit(Flags<KesOpenMode> mode) {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return MapOsReturnCode(errno);
  if (S_ISDIR(status.st_mode)) return kAccessDenied;
  device_ = !S_ISREG(status.st_mode);
  if (device_) return kNone;
  if (writable_ && IsReadOnly(status)) return kAccessDenied;
  if (status.st_size > kMaxFileSize) return kRequestTooLarge;
  return ClaimShare(descriptor_, readable_, writable_, mode) ? kNone : kSharingViolation;
}

KesErrorCode HostFile::Close() {
  if (!IsOpen()) return kNone;
  --g_open_count;
  const bool failed = close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR;
  if (!writable_) return kNone;
  return failed ? kWriteError : InjectedFault(FileOperation::kClose, host_path_);
}

KesErrorCode HostFile::Read(std::span<uint8_t> buffer, size_t& count) {
  count = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (!readable_) return kAccessDenied;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kRead, host_path_); fault != kNone) return fault;
  while (count < buffer.size()) {
    const ssize_t got = read(descriptor_, &buffer[count], buffer.size() - count);
    if (got == 0 || (got < 0 && errno == EAGAIN)) break;
    if (got < 0 && errno != EINTR) return errno == EIO ? kReadError : MapOsReturnCode(errno);
    if (got > 0) count += got;
  }
  return kNone;
}

KesErrorCode HostFile::Write(std::span<const uint8_t> data, size_t& count) {
  count = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (!writable_) return kAccessDenied;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kWrite, host_path_); fault != kNone) return fault;
  if (!device_ && lseek(descriptor_, 0, SEEK_CUR) + std::ssize(data) > kMaxFileSize) return kRequestTooLarge;
  while (count < data.size()) {
    const ssize_t put = write(descriptor_, &data[count], data.size() - count);
    if (put == 0 || (put < 0 && (errno == EIO || errno == EAGAIN))) return kWriteError;
    if (put < 0 && errno != EINTR) return MapOsReturnCode(errno);
    if (put > 0) count += put;
  }
  return kNone;
}

KesErrorCode HostFile::Seek(int64_t offset, SeekOrigin origin, int64_t& position) {
  if (!IsOpen()) return kFileNotOpen;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSeek, host_path_); fault != kNone) return fault;
  const int whence = origin == SeekOrigin::kStart ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
  position = lseek(descriptor_, offset, whence);
  if (position < 0) return errno == EINVAL ? kSeekError : MapOsReturnCode(errno);
  return position > kMaxFileSize ? kRequestTooLarge : kNone;
}

KesErrorCode HostFile::Size(int64_t& size) {
  if (!IsOpen()) return kFileNotOpen;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSeek, host_path_); fault != kNone) return fault;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return MapOsReturnCode(errno);
  size = status.st_size;
  return size > kMaxFileSize ? kRequestTooLarge : kNone;
}

KesErrorCode HostFile::Truncate() {
  if (!IsOpen()) return kFileNotOpen;
  if (!writable_) return kAccessDenied;
  if (device_) return kFileIsDevice;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kTruncate, host_path_); fault != kNone) return fault;
  return CheckResult(ftruncate(descriptor_, lseek(descriptor_, 0, SEEK_CUR)));
}

KesErrorCode HostFile::Sync() {
  if (!IsOpen()) return kFileNotOpen;
  if (device_) return kNone;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSync, host_path_); fault != kNone) return fault;
  if (fsync(descriptor_) != 0) return errno == EIO ? kWriteError : MapOsReturnCode(errno);
  if (!name_unsynced_) return kNone;
  const KesErrorCode error = SyncHostDirectory(HostDirectoryOf(host_path_));
  name_unsynced_ = error != kNone;
  return error;
}

KesErrorCode HostFile::SetWriteTime(UnixTime time) {
  if (!IsOpen()) return kInvalidHandle;
  if (device_) return kFileIsDevice;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSetTime, host_path_); fault != kNone) return fault;
  const timespec times[] = {{0, UTIME_OMIT}, ToHostTime(time)};
  return CheckResult(futimens(descriptor_, times));
}

KesErrorCode HostFile::Touch() {
  if (!IsOpen()) return kInvalidHandle;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return MapOsReturnCode(errno);
  constexpr int kVisibleStep = 2;
  const UnixTime now = CurrentClock().LocalMs() / 1000;
  const UnixTime next = name_unsynced_ ? now : FromHostTime(status.st_mtim) + kVisibleStep;
  const KesErrorCode error = SetWriteTime(std::max(now, next));
  // Only its owner may give a file a chosen time, but anyone who may write it may give it the present one.
  return error == kAccessDenied ? CheckResult(futimens(descriptor_, nullptr)) : error;
}

}  // namespace qx
