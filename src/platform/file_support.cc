#include "platform/file_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace qx {
namespace {

FileFaultHook g_fault_hook;

struct FileSystemSyncs {
  std::atomic<uint64_t> LastChange = 0;
  std::mutex Guard;
  std::map<dev_t, uint64_t> SyncedThrough;  // by device
};

FileSystemSyncs& Syncs() {
  static FileSystemSyncs syncs;
  return syncs;
}

// Share modes are shared locks on four bytes far behind any data, one for each thing that a holder can say.
enum Marker : off_t { kReads = off_t{1} << 40, kWrites, kDeniesReading, kDeniesWriting, kMarkersEnd };

flock Range(short type, off_t first, off_t end) {
  flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = first;
  range.l_len = end - first;
  return range;
}

// A file system without locks cannot enforce share modes; that must not make its files unusable.
bool SetMarker(int descriptor, Marker marker) {
  flock range = Range(F_RDLCK, marker, marker + 1);
  return fcntl(descriptor, F_OFD_SETLK, &range) == 0 || (errno != EAGAIN && errno != EACCES);
}

bool OthersMarked(int descriptor, off_t first, off_t end) {
  flock range = Range(F_WRLCK, first, end);
  return fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// A local time that summer time skips has no host time. The nanoseconds then hold this mark plus the skipped minutes.
constexpr long kSkippedTimeMark = 999'777'000;
constexpr long kMaxSkippedMinutes = 120;

UnixTime Even(UnixTime time) { return time & ~UnixTime{1}; }

UnixTime LocalSeconds(time_t time) {
  tm fields{};
  localtime_r(&time, &fields);
  return time + fields.tm_gmtoff;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { g_fault_hook = std::move(hook); }

KesErrorCode InjectedFault(FileOperation operation, std::string_view host_path) {
  return g_fault_hook ? g_fault_hook(operation, host_path) : KesErrorCode::kNone;
}

KesErrorCode CheckResult(int64_t result) { return result >= 0 ? KesErrorCode::kNone : MapOsReturnCode(errno); }

std::string HostDirectoryOf(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? "./" : host_path.substr(0, slash + 1);
}

KesErrorCode SyncHostDirectory(const std::string& host_directory) {
  const int descriptor = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return MapOsReturnCode(errno);
  // Some network file systems cannot sync a directory; they write names through.
  const bool done = fsync(descriptor) == 0 || errno == EINVAL;
  const KesErrorCode error = done ? KesErrorCode::kNone : MapOsReturnCode(errno);
  close(descriptor);
  return error;
}

KesErrorCode RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return KesErrorCode::kNone;
  // Where the file system cannot check and rename in one step, the caller's check has to do.
  if (errno == EINVAL || errno == ENOSYS) return CheckResult(rename(from.c_str(), to.c_str()));
  return errno == EEXIST ? KesErrorCode::kAccessDenied : MapOsReturnCode(errno);
}

uint64_t NextChangeNumber() { return ++Syncs().LastChange; }

void NoteFileSystemSynced(dev_t device, uint64_t last_change) {
  const std::scoped_lock lock(Syncs().Guard);
  uint64_t& synced = Syncs().SyncedThrough[device];
  synced = std::max(synced, last_change);
}

bool FileSystemSyncedSince(dev_t device, uint64_t change) {
  const std::scoped_lock lock(Syncs().Guard);
  const auto found = Syncs().SyncedThrough.find(device);
  return found != Syncs().SyncedThrough.end() && found->second >= change;
}

bool ClaimShare(int descriptor, bool reads, bool writes, Flags<KesOpenMode> mode) {
  using enum KesOpenMode;
  const bool denies = !mode.Has(kDenyNone);
  const bool denies_all = mode.Has(kDenyAll) && !mode.Has(kDenyWrite | kDenyRead);
  const struct {
    bool Applies;
    Marker Own;
    Marker Clashing;
  } claims[] = {
      {reads, kReads, kDeniesReading},
      {writes, kWrites, kDeniesWriting},
      {denies && (denies_all || (mode.Has(kDenyRead) && !mode.Has(kDenyWrite))), kDeniesReading, kReads},
      {denies && (denies_all || mode.Has(kDenyWrite)), kDeniesWriting, kWrites},
  };
  // Marking before looking means that of two racing opens at least one sees the other.
  for (const auto& claim : claims) {
    if (!claim.Applies) continue;
    if (!SetMarker(descriptor, claim.Own) || OthersMarked(descriptor, claim.Clashing, claim.Clashing + 1)) return false;
  }
  return true;
}

bool IsHeld(const std::string& host_path) {
  const int descriptor = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool held = OthersMarked(descriptor, kReads, kMarkersEnd);
  close(descriptor);
  return held;
}

timespec ToHostTime(UnixTime time) {
  const time_t local = Even(time);
  tm fields{};
  gmtime_r(&local, &fields);
  fields.tm_isdst = -1;
  const time_t host = mktime(&fields);
  const long skipped_minutes = (LocalSeconds(host) - local) / 60;
  return {host, skipped_minutes == 0 ? 0 : kSkippedTimeMark + skipped_minutes};
}

UnixTime FromHostTime(const timespec& time) {
  const long skipped_minutes = time.tv_nsec - kSkippedTimeMark;
  const bool marked = skipped_minutes >= -kMaxSkippedMinutes && skipped_minutes <= kMaxSkippedMinutes;
  return Even(LocalSeconds(time.tv_sec) - (marked ? skipped_minutes * 60 : 0));
}

}  // namespace qx
