// What the files of the host layer share. Not for other layers.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qx {

// kNone for a system call's result of 0 or more, else the number for errno.
KesErrorCode CheckResult(int64_t result);

// What the tests' hook wants this operation to give.
KesErrorCode InjectedFault(FileOperation operation, std::string_view host_path);

// With its "/"; "./" for a bare name.
std::string HostDirectoryOf(const std::string& host_path);

KesErrorCode SyncHostDirectory(const std::string& host_directory);

// kAccessDenied when `to` exists.
KesErrorCode RenameWithoutReplacing(const std::string& from, const std::string& to);

// Every change to a file takes the next number, so that a file can tell whether a sync of its whole file system
// came after its last change.
uint64_t NextChangeNumber();
// What was changed up to `last_change` on that file system is on disk.
void NoteFileSystemSynced(dev_t device, uint64_t last_change);
bool FileSystemSyncedSince(dev_t device, uint64_t change);

inline bool IsReadOnly(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// Marks the open file with its access and share mode; false when they clash with another holder's.
bool ClaimShare(int descriptor, bool reads, bool writes, Flags<KesOpenMode> mode);

// True while any open of ours, in any process, holds the file.
bool IsHeld(const std::string& host_path);

// The host's time stamps and the programs' even local seconds. The second undoes the first exactly.
timespec ToHostTime(UnixTime time);
UnixTime FromHostTime(const timespec& time);

}  // namespace qx
