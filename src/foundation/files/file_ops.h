// Operations on files and directories by name. A failure leaves its number in LastKesError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "platform/file_system.h"

namespace qx {

// Both are false for a name with wildcards. A directory is no file.
bool KesFileExists(std::string_view name);
bool KesDirExists(std::string_view name);

std::optional<FileInfo> KesQueryPathInfo(std::string_view name);
std::optional<int64_t> KesGetFileSize(std::string_view name);
std::optional<UnixTime> KesGetFileTime(std::string_view name);
std::optional<Flags<KesFileAttr>> KesGetFileAttr(std::string_view name);

// Of the attributes only kReadOnly can be changed.
bool KesSetFileAttr(std::string_view name, Flags<KesFileAttr> attr);
// Marks a file that is being received, or clears the mark once it is complete (kUnfinished).
bool KesMarkUnfinished(std::string_view name, bool unfinished);

// Refuses wildcards, a read-only file and one that is open.
bool KesDeleteFile(std::string_view name);

// Never replaces: an existing `to` gives kAccessDenied. Across file systems it gives kNotSameDevice.
[[nodiscard]] bool KesRenameFile(std::string_view from, std::string_view to);

// Puts `from` in the place of `to` in one step.
[[nodiscard]] bool KesReplaceFile(std::string_view from, std::string_view to);

// Creates a flag file, or advances its time stamp by at least one visible step and keeps its contents.
bool KesTouchFile(std::string_view name);

// Return once the names in the directory, or all that was written to its file system, are on disk.
[[nodiscard]] bool KesSyncDirectory(std::string_view directory);
[[nodiscard]] bool KesSyncFileSystem(std::string_view directory);

// True for an empty path; false also when the room cannot be learnt.
bool DiskHasFreeBytes(std::string_view path, int64_t bytes);

// As "C:\var\mail"; empty when it cannot be read.
std::string CurrentDirectoryPath();
bool ChangeDirectory(std::string_view path);

// Remembers the current directory, and returns to it after a child program or at the end.
void SaveCurrentDirectory();
void RestoreCurrentDirectory();

}  // namespace qx
