/*
 * Carries one open host file from Open to Close. Open resolves the path, or for kCreateUnnamed
 * first tries a file without a name; Admit then checks what the descriptor really leads to, and
 * only after that is the file truncated or positioned at its end. Publish gives an unnamed or
 * working-name file its lasting name, while Close deletes a working name that was never published.
 * Opening, publishing and changing a file take new change numbers, which Sync compares with the
 * last sync of the whole file system to save an fsync.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/code_page.h"
#include "platform/directory_cache.h"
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
    if (action == OpenAction::kCreateNew || action == OpenAction::kCreateUnnamed) return kFileExists;
    return resolved.Ambiguous && writes ? kAccessDenied : kNone;
  }
  // Only a missing last name can be created; any other lookup error stands for every action.
  if (resolved.Error != kFileNotFound || action == OpenAction::kOpenExisting) return resolved.Error;
  if (resolved.Host.find_first_of("*?", resolved.Host.rfind('/') + 1) != std::string::npos) return kWildcardsNotAllowed;
  return kNone;
}

// O_NONBLOCK keeps the open of a pipe from waiting for its other end, and O_NOCTTY keeps a
// terminal from becoming the controlling one. O_TRUNC must stay out: it would empty the file
// before Admit has checked whether another holder forbids that.
int OpenFlags(OpenAction action, bool writes) {
  // A share marker needs read access, so a file that is only written is opened for both.
  const int flags = (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (action == OpenAction::kOpenExisting) return flags;
  const bool excl = action == OpenAction::kCreateNew || action == OpenAction::kCreateUnnamed;
  return flags | O_CREAT | (excl ? O_EXCL : 0);
}

// What a file system answers that cannot make files without a name.
bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Where a name goes into the directory that a file without a name was made in: that directory was found moments ago,
// so only its own listing is asked whether the name exists in any case. None where the path must be looked up anew.
std::optional<ResolvedPath> NameInSameDirectory(std::string_view path, std::string_view spelled_directory,
                                                const std::string& host_directory) {
  const size_t name_start = path.find_last_of("\\/:") + 1;
  const std::string_view name = path.substr(name_start);
  // Directories are compared as text: after a create as "data/tmp", "data/out" takes this short
  // way, while "./data/out" is looked up anew.
  if (path.substr(0, name_start) != spelled_directory || name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  const DirectoryNames* names = nullptr;
  if (ReadDirectoryNames(host_directory, names) != kNone) return std::nullopt;
  const bool taken = names->contains(UpperCaseStr(name));
  return ResolvedPath{host_directory + std::string(name), taken ? kNone : kFileNotFound};
}

// Links a file without a name to `host_path`.
int LinkUnnamed(int descriptor, const std::string& host_path) {
  // The entry under /proc is a symbolic link, so AT_SYMLINK_FOLLOW is needed to reach the file
  // behind it. linkat never replaces: an existing name gives EEXIST.
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, host_path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // Without /proc only the descriptor itself is left, which needs more rights.
  if (errno != ENOENT) return -1;
  return linkat(descriptor, "", AT_FDCWD, host_path.c_str(), AT_EMPTY_PATH);
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept { *this = std::move(other); }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this == &other) return *this;
  // The file held so far is closed first, and its error is lost. `other` ends with descriptor -1,
  // so its destructor neither closes the file nor lowers the open count.
  Close();
  descriptor_ = std::exchange(other.descriptor_, -1);
  host_path_ = std::move(other.host_path_);
  readable_ = other.readable_;
  writable_ = other.writable_;
  device_ = other.device_;
  naming_ = std::exchange(other.naming_, Naming::kNamed);
  spelled_directory_ = std::move(other.spelled_directory_);
  name_unsynced_ = other.name_unsynced_;
  position_ = other.position_;
  file_system_ = other.file_system_;
  last_change_ = other.last_change_;
  return *this;
}

// An error from closing is dropped here; a caller who needs it has to call Close first.
HostFile::~HostFile() { Close(); }

int HostFile::OpenCount() { return g_open_count; }

KesErrorCode HostFile::Open(std::string_view path, Flags<KesOpenMode> mode, OpenAction action) {
  using enum KesOpenMode;
  Close();
  const bool creates = action != OpenAction::kOpenExisting;
  if (!creates && !mode.Has(kReadOnly | kReadWrite | kWriteOnly)) return kInvalidParameters;
  // Creating gives write access whatever the mode says. For an existing file kReadOnly wins over
  // the writing modes, and only a lone kWriteOnly takes away reading.
  writable_ = creates || !mode.Has(kReadOnly);
  readable_ = !mode.Has(kWriteOnly) || (!creates && mode.Has(kReadOnly | kReadWrite));

  const int permissions = mode.Has(kPrivate) ? kPrivatePermissions : kUsualPermissions;
  // kInvalidFunction means "go by a name": either no unnamed file was asked for, or the file
  // system cannot make one and the path becomes a working name.
  KesErrorCode error = action == OpenAction::kCreateUnnamed ? OpenUnnamed(path, permissions) : kInvalidFunction;
  if (error == kInvalidFunction) {
    const ResolvedPath resolved = ResolvePath(path);
    host_path_ = resolved.Host;
    // A name not found before the open is created by it, so Sync must bring the directory to disk
    // too.
    name_unsynced_ = resolved.Error != kNone;
    error = Refusal(resolved, action, writable_);
    if (error == kNone) error = InjectedFault(creates ? FileOperation::kCreate : FileOperation::kOpen, host_path_);
    if (error != kNone) return error;
    descriptor_ = open(host_path_.c_str(), OpenFlags(action, writable_), permissions);
    if (descriptor_ < 0) return MapOsReturnCode(errno);
    if (action == OpenAction::kCreateUnnamed) naming_ = Naming::kWorkingName;
  }
  if (error != kNone) return error;
  // Counted before Admit, because the Close after a refusal counts down again.
  ++g_open_count;

  position_ = 0;
  last_change_ = NextChangeNumber();
  error = Admit(mode);
  if (error == kNone && !device_) {
    // The permissions given to open apply only to a new file; this narrows one that already
    // existed.
    if (creates && mode.Has(kPrivate)) fchmod(descriptor_, kPrivatePermissions);
    // Only a file that was there before needs emptying.
    if (action == OpenAction::kCreateOrTruncate && !name_unsynced_) {
      error = CheckResult(ftruncate(descriptor_, 0));
    } else if (mode.Has(kAtEnd)) {
      position_ = lseek(descriptor_, 0, SEEK_END);
      error = CheckResult(position_);
    }
  }
  if (error != kNone) Close();
  return error;
}

KesErrorCode HostFile::OpenUnnamed(std::string_view path, int permissions) {
  const size_t name_start = path.find_last_of("\\/:") + 1;
  const std::string_view spelled = name_start == 0 ? "." : path.substr(0, name_start);
  ResolvedPath directory = ResolveDirectoryToOpen(spelled);
  // Two rounds at most: the first directory may come from an earlier lookup, so if it is gone,
  // ResolvePath looks once more, and a second failure is final.
  for (bool looked_anew = false;; looked_anew = true) {
    if (directory.Error != kNone) return directory.Error == kFileNotFound ? kPathNotFound : directory.Error;
    host_path_ = directory.Host;
    if (!host_path_.ends_with('/')) host_path_ += '/';
    spelled_directory_ = path.substr(0, name_start);
    // Nothing has this name yet. It gives the hook a path and Publish the directory.
    host_path_ += path.substr(name_start);
    name_unsynced_ = true;
    if (const KesErrorCode fault = InjectedFault(FileOperation::kCreate, host_path_); fault != kNone) return fault;
    // O_TMPFILE takes the directory, not a file name. O_EXCL must not be added, since it would
    // forbid the later linkat.
    descriptor_ = open(directory.Host.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
    if (descriptor_ >= 0) break;
    // The directory that was found before may have gone since.
    if (looked_anew || (errno != ENOENT && errno != ENOTDIR)) {
      return UnnamedUnsupported(errno) ? kInvalidFunction : MapOsReturnCode(errno);
    }
    directory = ResolvePath(spelled);
  }
  naming_ = Naming::kUnnamed;
  return kNone;
}

KesErrorCode HostFile::Publish(std::string_view path) {
  if (!IsOpen()) return kFileNotOpen;
  if (naming_ == Naming::kNamed) return kInvalidFunction;
  std::optional<ResolvedPath> same_directory;
  if (naming_ == Naming::kUnnamed) {
    same_directory = NameInSameDirectory(path, spelled_directory_, HostDirectoryOf(host_path_));
  }
  const ResolvedPath target = same_directory ? *std::move(same_directory) : ResolvePath(path);
  // For a new name, "not found" is the one good answer.
  KesErrorCode error = target.Error == kNone ? kAccessDenied : target.Error == kFileNotFound ? kNone : target.Error;
  if (error == kNone) error = InjectedFault(FileOperation::kRename, host_path_);
  if (error != kNone) return error;
  if (naming_ == Naming::kWorkingName) {
    error = RenameWithoutReplacing(host_path_, target.Host);
  } else if (LinkUnnamed(descriptor_, target.Host) != 0) {
    error = errno == EEXIST ? kAccessDenied : MapOsReturnCode(errno);
  }
  if (error != kNone) return error;
  naming_ = Naming::kNamed;
  host_path_ = target.Host;
  // The fresh name is not on disk yet, and the new change number keeps an earlier sync of the file
  // system from counting for it.
  name_unsynced_ = true;
  last_change_ = NextChangeNumber();
  return kNone;
}

// Judges the open descriptor, not the path, which may lead elsewhere by now. Open closes the file
// when this refuses.
KesErrorCode HostFile::Admit(Flags<KesOpenMode> mode) {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return MapOsReturnCode(errno);
  if (S_ISDIR(status.st_mode)) return kAccessDenied;
  file_system_ = status.st_dev;
  device_ = !S_ISREG(status.st_mode);
  if (device_) return kNone;
  // The kernel lets root open a file for writing in spite of its mode, so the mode is tested here.
  if (writable_ && IsReadOnly(status)) return kAccessDenied;
  if (status.st_size > kMaxFileSize) return kRequestTooLarge;
  // Until it has a name, nobody else can reach it.
  if (naming_ != Naming::kNamed) return kNone;
  return ClaimShare(descriptor_, readable_, writable_, mode) ? kNone : kSharingViolation;
}

KesErrorCode HostFile::Close() {
  if (!IsOpen()) return kNone;
  --g_open_count;
  // descriptor_ is -1 from here on, so a second Close returns kNone. On Linux the descriptor is
  // gone even after EINTR, so close must not be repeated.
  const bool failed = close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR;
  // Without this, a file that was never published would stay behind under its working name.
  if (std::exchange(naming_, Naming::kNamed) == Naming::kWorkingName) unlink(host_path_.c_str());
  if (!writable_) return kNone;
  return failed ? kWriteError : InjectedFault(FileOperation::kClose, host_path_);
}

// Short reads are continued: with room for 10 bytes, reads of 4 and 3 and then the end give count
// 7 and kNone. A device with nothing ready (EAGAIN) ends the read in the same way, and EINTR
// repeats it.
KesErrorCode HostFile::Read(std::span<uint8_t> buffer, size_t& count) {
  count = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (!readable_) return kAccessDenied;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kRead, host_path_); fault != kNone) return fault;
  KesErrorCode error = kNone;
  while (count < buffer.size() && error == kNone) {
    const ssize_t got = read(descriptor_, &buffer[count], buffer.size() - count);
    if (got == 0 || (got < 0 && errno == EAGAIN)) break;
    if (got < 0 && errno != EINTR) error = errno == EIO ? kReadError : MapOsReturnCode(errno);
    if (got > 0) count += got;
  }
  position_ += static_cast<int64_t>(count);
  return error;
}

KesErrorCode HostFile::Write(std::span<const uint8_t> data, size_t& count) {
  count = 0;
  if (!IsOpen()) return kFileNotOpen;
  if (!writable_) return kAccessDenied;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kWrite, host_path_); fault != kNone) return fault;
  // Refused as a whole: at position 2147483640, 7 bytes just reach the limit of 2147483647, while
  // 8 fail before one is written.
  if (!device_ && position_ + std::ssize(data) > kMaxFileSize) return kRequestTooLarge;
  last_change_ = NextChangeNumber();
  KesErrorCode error = kNone;
  while (count < data.size() && error == kNone) {
    const ssize_t put = write(descriptor_, &data[count], data.size() - count);
    // A write that takes nothing must end as an error, or the loop could run forever.
    if (put == 0 || (put < 0 && (errno == EIO || errno == EAGAIN))) {
      error = kWriteError;
    } else if (put < 0 && errno != EINTR) {
      error = MapOsReturnCode(errno);
    } else if (put > 0) {
      count += put;
    }
  }
  position_ += static_cast<int64_t>(count);
  return error;
}

KesErrorCode HostFile::Seek(int64_t offset, SeekOrigin origin, int64_t& position) {
  if (!IsOpen()) return kFileNotOpen;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSeek, host_path_); fault != kNone) return fault;
  const int whence = origin == SeekOrigin::kStart ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
  position = lseek(descriptor_, offset, whence);
  if (position < 0) return errno == EINVAL ? kSeekError : MapOsReturnCode(errno);
  // Past the limit, position_ follows the host's position although kRequestTooLarge is returned.
  // After a failed lseek it keeps its old value, and `position` is -1.
  position_ = position;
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
  last_change_ = NextChangeNumber();
  // At position 100 a file of 300 bytes keeps its first 100; a position past the end makes the
  // file grow with zeros.
  return CheckResult(ftruncate(descriptor_, position_));
}

KesErrorCode HostFile::Sync() {
  if (!IsOpen()) return kFileNotOpen;
  if (device_) return kNone;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSync, host_path_); fault != kNone) return fault;
  // Its name as well.
  if (FileSystemSyncedSince(file_system_, last_change_)) {
    name_unsynced_ = false;
    return kNone;
  }
  if (fsync(descriptor_) != 0) return errno == EIO ? kWriteError : MapOsReturnCode(errno);
  if (!name_unsynced_) return kNone;
  const KesErrorCode error = SyncHostDirectory(HostDirectoryOf(host_path_));
  // Stays set when the directory could not be synced, so that the next Sync tries again.
  name_unsynced_ = error != kNone;
  return error;
}

KesErrorCode HostFile::SetWriteTime(UnixTime time) {
  if (!IsOpen()) return kInvalidHandle;
  if (device_) return kFileIsDevice;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kSetTime, host_path_); fault != kNone) return fault;
  const timespec times[] = {{0, UTIME_OMIT}, ToHostTime(time)};
  last_change_ = NextChangeNumber();
  return CheckResult(futimens(descriptor_, times));
}

KesErrorCode HostFile::Touch() {
  if (!IsOpen()) return kInvalidHandle;
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) return MapOsReturnCode(errno);
  constexpr int kVisibleStep = 2;
  const UnixTime now = CurrentClock().LocalMs() / 1000;
  // With a file time of 1000 and a clock at 1001 the file gets 1002; with the clock at 1010 it
  // gets 1010. While its name is unsynced, it takes the present time without the step.
  const UnixTime next = name_unsynced_ ? now : FromHostTime(status.st_mtim) + kVisibleStep;
  const KesErrorCode error = SetWriteTime(std::max(now, next));
  // Only its owner may give a file a chosen time, but anyone who may write it may give it the present one.
  return error == kAccessDenied ? CheckResult(futimens(descriptor_, nullptr)) : error;
}

}  // namespace qx
