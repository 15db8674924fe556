/*
 * Looks at files, changes them and syncs them by path. Most operations first resolve the path to
 * its host spelling, often together with a stat, then run the refusal checks, and last make the
 * system call, whose errno becomes a KesErrorCode. Where tests can inject a fault, their hook is
 * asked just before the real work. The first error met is returned and later steps are skipped.
 * What these functions share with open files is the change numbers: a sync of a whole file system
 * is noted under one.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/code_page.h"
#include "platform/directory_cache.h"
#include "platform/file_support.h"
#include "platform/host_path.h"

namespace qx {
namespace {

using enum KesErrorCode;

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A regular file ".x" with mode 0444 gets kArchive, kReadOnly and kHidden, together 0x13. The
// sticky bit counts only on regular files, because on directories it has its usual meaning of
// restricting deletion.
FileInfo Describe(std::string name, const struct stat& status) {
  using enum KesFileAttr;
  FileInfo info{std::move(name)};
  info.Attr = S_ISREG(status.st_mode) ? kArchive : S_ISDIR(status.st_mode) ? kDirectory : kSystem;
  info.Attr.Set(kReadOnly, IsReadOnly(status));
  info.Attr.Set(kUnfinished, S_ISREG(status.st_mode) && (status.st_mode & S_ISVTX) != 0);
  info.Attr.Set(kHidden, info.Name.starts_with('.'));
  info.Size = S_ISREG(status.st_mode) ? status.st_size : 0;
  info.WriteTime = FromHostTime(status.st_mtim);
  return info;
}

// Status holds real data only while Error is kNone. Path.Host is used even after kFileNotFound:
// ReplaceFile takes it as the new name.
struct Entry {
  ResolvedPath Path;
  struct stat Status {};
  KesErrorCode Error = kNone;
};

Entry Examine(std::string_view path) {
  Entry entry{ResolvePath(path)};
  entry.Error =
      entry.Path.Error != kNone ? entry.Path.Error : CheckResult(stat(entry.Path.Host.c_str(), &entry.Status));
  return entry;
}

// Why the entry may not lose its name.
KesErrorCode RemovalRefusal(const Entry& entry) {
  if (entry.Error != kNone) return entry.Error;
  if (entry.Path.Ambiguous) return kAccessDenied;
  // Directories pass here, so that RenameFile can move them; DestructionRefusal stops them.
  if (S_ISDIR(entry.Status.st_mode)) return kNone;
  if (!S_ISREG(entry.Status.st_mode)) return kFileIsDevice;
  return IsHeld(entry.Path.Host) ? kSharingViolation : kNone;
}

// Why the entry's contents may not be lost.
KesErrorCode DestructionRefusal(const Entry& entry) {
  const KesErrorCode error = RemovalRefusal(entry);
  if (error != kNone) return error;
  // Read-only protects the contents, not the name: such a file can be renamed, but neither deleted
  // nor replaced.
  return S_ISDIR(entry.Status.st_mode) || IsReadOnly(entry.Status) ? kAccessDenied : kNone;
}

// An empty path stands for the current directory. A missing last name becomes kPathNotFound,
// because here it is the directory itself that is absent.
KesErrorCode ResolveDirectory(std::string_view directory, std::string& host) {
  const ResolvedPath resolved = ResolvePath(directory.empty() ? "." : directory);
  host = resolved.Host;
  return resolved.Error == kFileNotFound ? kPathNotFound : resolved.Error;
}

}  // namespace

KesErrorCode QueryPath(std::string_view path, FileInfo& info) {
  const Entry entry = Examine(path);
  if (entry.Error == kNone) info = Describe(entry.Path.Host.substr(entry.Path.Host.rfind('/') + 1), entry.Status);
  return entry.Error;
}

KesErrorCode ListMatches(std::string_view mask, std::vector<FileInfo>& entries) {
  entries.clear();
  // Without a separator, npos + 1 wraps to 0 and the whole mask is the pattern. For "data/ab*.txt"
  // name_start is 5, the pattern is "ab*.txt" and the prefix below is "AB".
  const size_t name_start = mask.find_last_of("\\/:") + 1;
  const std::string_view pattern = mask.substr(name_start);
  std::string directory;
  const DirectoryNames* names = nullptr;
  KesErrorCode error = ResolveDirectory(mask.substr(0, name_start), directory);
  if (error == kNone) error = InjectedFault(FileOperation::kList, directory);
  if (error == kNone) error = ReadDirectoryNames(directory, names);
  if (error != kNone) return error;
  if (!directory.ends_with('/')) directory += '/';

  // Only names that begin like the pattern can match, and those lie together. "NAME.*" also matches "NAME".
  const std::string prefix = UpperCaseStr(pattern.substr(0, pattern.find_first_of("*?.")));
  // The walk starts at the first key not below the prefix and stops at the first that lacks it.
  // "*.txt" has an empty prefix and so walks the whole directory.
  for (auto name = names->lower_bound(prefix); name != names->end() && name->first.starts_with(prefix); ++name) {
    if (!MatchesMask(name->first, pattern)) continue;
    for (const std::string& spelling : name->second) {
      // A name with a backslash could never be opened as itself: it would lead into another directory.
      if (spelling.find('\\') != std::string::npos) continue;
      struct stat status {};
      // An entry that vanished since the listing, or a link that leads nowhere, is left out
      // without an error.
      if (stat((directory + spelling).c_str(), &status) == 0) entries.push_back(Describe(spelling, status));
    }
  }
  return kNone;
}

// The read-only check has to be made here, since unlink itself pays no regard to the file's own
// write permission.
KesErrorCode RemoveFile(std::string_view path) {
  const Entry entry = Examine(path);
  KesErrorCode error = DestructionRefusal(entry);
  if (error == kNone) error = InjectedFault(FileOperation::kDelete, entry.Path.Host);
  return error != kNone ? error : CheckResult(unlink(entry.Path.Host.c_str()));
}

KesErrorCode RenameFile(std::string_view from, std::string_view to) {
  const Entry source = Examine(from);
  const ResolvedPath target = ResolvePath(to);
  KesErrorCode error = RemovalRefusal(source);
  // Only "not found" lets the rename go on. The name may still appear after this check, so
  // RenameWithoutReplacing has to refuse it once more.
  if (error == kNone && target.Error != kFileNotFound) error = target.Error == kNone ? kAccessDenied : target.Error;
  if (error == kNone) error = InjectedFault(FileOperation::kRename, source.Path.Host);
  return error != kNone ? error : RenameWithoutReplacing(source.Path.Host, target.Host);
}

KesErrorCode ReplaceFile(std::string_view from, std::string_view to) {
  const Entry source = Examine(from);
  const Entry target = Examine(to);
  // The source loses only its name and may be read-only; an existing target loses its contents and
  // must pass the stricter check.
  KesErrorCode error = RemovalRefusal(source);
  if (error == kNone && target.Error != kFileNotFound) error = DestructionRefusal(target);
  if (error == kNone) error = InjectedFault(FileOperation::kRename, source.Path.Host);
  return error != kNone ? error : CheckResult(rename(source.Path.Host.c_str(), target.Path.Host.c_str()));
}

KesErrorCode SetReadOnly(std::string_view path, bool read_only) {
  const Entry entry = Examine(path);
  if (entry.Error != kNone || IsReadOnly(entry.Status) == read_only) return entry.Error;
  const mode_t permissions = entry.Status.st_mode & kPermissionBits;
  // All write bits go, but only the owner's comes back: 0664 becomes 0444, and after that 0644.
  return CheckResult(chmod(entry.Path.Host.c_str(), read_only ? permissions & ~kWriteBits : permissions | S_IWUSR));
}

KesErrorCode SetUnfinished(std::string_view path, bool unfinished) {
  const Entry entry = Examine(path);
  if (entry.Error != kNone) return entry.Error;
  if (!S_ISREG(entry.Status.st_mode)) return kAccessDenied;
  const mode_t permissions = entry.Status.st_mode & kPermissionBits;
  // chmod sets the whole mode, so the permissions must go along: 0644 becomes 01644.
  return CheckResult(chmod(entry.Path.Host.c_str(), unfinished ? permissions | S_ISVTX : permissions));
}

KesErrorCode CopyPermissions(std::string_view from, std::string_view to) {
  const Entry source = Examine(from);
  const Entry target = Examine(to);
  if (source.Error != kNone) return source.Error;
  if (target.Error != kNone) return target.Error;
  return CheckResult(chmod(target.Path.Host.c_str(), source.Status.st_mode & kPermissionBits));
}

KesErrorCode MakeDirectories(std::string_view path) {
  const ResolvedPath resolved = ResolvePath(path);
  if (resolved.Error != kNone && resolved.Error != kFileNotFound && resolved.Error != kPathNotFound) {
    return resolved.Error;
  }
  // The added slash makes the loop reach the last name too: "/a/b/" gives mkdir for "/a" and
  // "/a/b". The search starts at 1 to pass over the root.
  const std::string host = resolved.Host + '/';
  for (size_t slash = host.find('/', 1); slash != std::string::npos; slash = host.find('/', slash + 1)) {
    if (mkdir(host.substr(0, slash).c_str(), kPermissionBits) != 0 && errno != EEXIST) return MapOsReturnCode(errno);
  }
  // EEXIST also comes when a plain file has the name. With the trailing slash, this stat succeeds
  // only for a directory.
  struct stat status {};
  return CheckResult(stat(host.c_str(), &status));
}

KesErrorCode SyncDirectory(std::string_view directory) {
  std::string host;
  KesErrorCode error = ResolveDirectory(directory, host);
  if (error == kNone) error = InjectedFault(FileOperation::kSync, host);
  return error != kNone ? error : SyncHostDirectory(host);
}

KesErrorCode SyncFileSystem(std::string_view directory) {
  std::string host;
  KesErrorCode error = ResolveDirectory(directory, host);
  if (error == kNone) error = InjectedFault(FileOperation::kSync, host);
  if (error != kNone) return error;
  const int descriptor = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return MapOsReturnCode(errno);
  // Whatever was changed before this point is on disk when the sync succeeds.
  const uint64_t last_change = NextChangeNumber();
  struct stat status {};
  error = CheckResult(fstat(descriptor, &status));
  if (error == kNone) error = CheckResult(syncfs(descriptor));
  // Noted only after success, because HostFile::Sync skips its own fsync on the strength of it.
  if (error == kNone) NoteFileSystemSynced(status.st_dev, last_change);
  close(descriptor);
  return error;
}

KesErrorCode QueryFreeBytes(std::string_view path, int64_t& bytes) {
  const ResolvedPath resolved = ResolvePath(path);
  // A file yet to be created is measured by the directory that would hold it.
  const std::string host = resolved.Error == kFileNotFound ? HostDirectoryOf(resolved.Host) : resolved.Host;
  if (resolved.Error != kNone && resolved.Error != kFileNotFound) return resolved.Error;
  if (const KesErrorCode fault = InjectedFault(FileOperation::kFreeSpace, resolved.Host); fault != kNone) return fault;
  struct statvfs space {};
  if (statvfs(host.c_str(), &space) != 0) return MapOsReturnCode(errno);
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // bytes give 4096000.
  bytes = static_cast<int64_t>(space.f_bavail * space.f_frsize);
  return kNone;
}

std::string WorkingDirectory() {
  std::array<char, PATH_MAX> buffer{};
  return getcwd(buffer.data(), buffer.size()) == nullptr ? std::string() : ProgramPath(buffer.data());
}

KesErrorCode SetWorkingDirectory(std::string_view path) {
  // ResolveDirectory would take an empty path as "." and report success without any change.
  if (path.empty()) return kInvalidParameters;
  std::string host;
  const KesErrorCode error = ResolveDirectory(path, host);
  return error != kNone ? error : CheckResult(chdir(host.c_str()));
}

}  // namespace qx
