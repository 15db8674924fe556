/*
 * Wraps the platform's file calls, which return a KesErrorCode, in functions that return a bool or
 * an optional and leave the code in LastKesError. Most pass the code through Succeeded; the
 * existence tests replace it by a single "not found" code through Fail. Apart from LastKesError
 * the only state is the one directory that SaveCurrentDirectory stores for
 * RestoreCurrentDirectory.
 */
#include "foundation/files/file_ops.h"

#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"

namespace qx {
namespace {

std::string g_saved_directory;

// None when the name leads nowhere.
std::optional<bool> IsDirectory(std::string_view name) {
  FileInfo info;
  if (QueryPath(name, info) != KesErrorCode::kNone) return std::nullopt;
  return info.Attr.Has(KesFileAttr::kDirectory);
}

// Picks one member of FileInfo by pointer, so that size, time and attributes share one query and
// its error handling.
template <typename Field>
std::optional<Field> QueryField(std::string_view name, Field FileInfo::*field) {
  const std::optional<FileInfo> info = KesQueryPathInfo(name);
  if (!info) return std::nullopt;
  return (*info).*field;
}

}  // namespace

bool KesFileExists(std::string_view name) {
  // The result of IsDirectory has three states: an empty one equals neither false nor true, so a
  // name that leads nowhere fails both this test and the one in KesDirExists.
  return !HasWildcards(name) && (IsDirectory(name) == false || Fail(KesErrorCode::kFileNotFound));
}

bool KesDirExists(std::string_view name) {
  return !HasWildcards(name) && (IsDirectory(name) == true || Fail(KesErrorCode::kPathNotFound));
}

std::optional<FileInfo> KesQueryPathInfo(std::string_view name) {
  FileInfo info;
  if (!Succeeded(QueryPath(name, info))) return std::nullopt;
  return info;
}

std::optional<int64_t> KesGetFileSize(std::string_view name) {
  const std::optional<int64_t> size = QueryField(name, &FileInfo::Size);
  // An empty optional compares less than any value, so a failed query also returns here and keeps
  // its own error. Only a real size above the limit goes on.
  if (size <= kMaxFileSize) return size;
  LastKesError = KesErrorCode::kRequestTooLarge;
  return std::nullopt;
}

std::optional<UnixTime> KesGetFileTime(std::string_view name) { return QueryField(name, &FileInfo::WriteTime); }
std::optional<Flags<KesFileAttr>> KesGetFileAttr(std::string_view name) { return QueryField(name, &FileInfo::Attr); }

bool KesSetFileAttr(std::string_view name, Flags<KesFileAttr> attr) {
  return Succeeded(SetReadOnly(name, attr.Has(KesFileAttr::kReadOnly)));
}

bool KesMarkUnfinished(std::string_view name, bool unfinished) { return Succeeded(SetUnfinished(name, unfinished)); }

bool KesDeleteFile(std::string_view name) {
  return Succeeded(HasWildcards(name) ? KesErrorCode::kWildcardsNotAllowed : RemoveFile(name));
}

bool KesRenameFile(std::string_view from, std::string_view to) {
  // Only the target is tested for wildcards, and the rename is not tried when it has any.
  return Succeeded(HasWildcards(to) ? KesErrorCode::kWildcardsNotAllowed : RenameFile(from, to));
}

bool KesReplaceFile(std::string_view from, std::string_view to) {
  return Succeeded(HasWildcards(to) ? KesErrorCode::kWildcardsNotAllowed : ReplaceFile(from, to));
}

bool KesTouchFile(std::string_view name) {
  KesFile file;
  // Touch runs only after a successful open, so a failed open keeps its own error.
  return KesFileOpenOrCreate(name, kUpdateDenyWrite, file) && Succeeded(file.Handle.Touch());
}

bool KesSyncDirectory(std::string_view directory) { return Succeeded(SyncDirectory(directory)); }
bool KesSyncFileSystem(std::string_view directory) { return Succeeded(SyncFileSystem(directory)); }

bool DiskHasFreeBytes(std::string_view path, int64_t bytes) {
  int64_t free_bytes = 0;
  // Exactly `bytes` free is enough.
  return path.empty() || (Succeeded(QueryFreeBytes(path, free_bytes)) && free_bytes >= bytes);
}

std::string CurrentDirectoryPath() { return WorkingDirectory(); }
bool ChangeDirectory(std::string_view path) { return Succeeded(SetWorkingDirectory(path)); }

// There is one slot: a second save replaces the first, so saves do not nest.
void SaveCurrentDirectory() { g_saved_directory = CurrentDirectoryPath(); }

void RestoreCurrentDirectory() {
  // Empty when nothing was saved or the directory could not be read; the current one then stays.
  if (!g_saved_directory.empty()) ChangeDirectory(g_saved_directory);
}

}  // namespace qx
