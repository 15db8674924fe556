/*
 * Checks the C library's calls that open, change or run files against one active fence before
 * passing them on. The helpers let everything through while no fence exists. Otherwise they
 * resolve a path and compare it with the fence's root, and they refuse outright to run anything.
 * Refuse then either stops the fuzzer or sets errno, after which the wrapper returns its call's
 * own failure value. Calls arrive here only through the linker's --wrap option for each symbol.
 */
#include "fuzz/fence.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "fuzz/input.h"

namespace qx::test {
namespace {

const Fence* g_fence = nullptr;

// Empty for a path that leads nowhere.
std::string RealPath(const std::string& path) {
  std::error_code error;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
}

bool Readable(const char* path) { return g_fence == nullptr || g_fence->MayRead(path); }
bool Changeable(const char* path) { return g_fence == nullptr || g_fence->MayChange(path); }
bool Runnable(const char* path) { return g_fence == nullptr || g_fence->Refuse(std::string("runs ") + path); }

}  // namespace

// The root ends in a slash, so "/w" is kept as "/w/" and a sibling such as "/work" does not match
// it.
Fence::Fence(const std::string& root, std::vector<std::string> changeable, Crossing crossing)
    : root_(RealPath(root + ".") / std::filesystem::path()), changeable_(std::move(changeable)), crossing_(crossing) {
  g_fence = this;
}

// Clears the pointer instead of restoring an earlier fence, so fences must not nest.
Fence::~Fence() { g_fence = nullptr; }

bool Fence::MayRead(const char* path) const {
  return (RealPath(path) + '/').starts_with(root_) || Refuse(std::string("reads ") + path);
}

// A directory counts as below itself: a file without a name is made by opening the directory that it goes into.
bool Fence::MayChange(const char* path) const {
  const std::string real = RealPath(path) + '/';
  // A start is a plain prefix, not a directory: under "/w/", "SYS/QX" admits "/w/SYS/QXA.TMP".
  return std::ranges::any_of(changeable_, [&](const std::string& start) { return real.starts_with(root_ + start); }) ||
         Refuse(std::string("changes ") + path);
}

bool Fence::Refuse(const std::string& attempt) const {
  Require(crossing_ == Crossing::kRefused, "the program stays within its fence, but it " + attempt);
  errno = EACCES;
  return false;
}

extern "C" {

int __real_open(const char* path, int flags, ...);
int __wrap_open(const char* path, int flags, mode_t mode) {
  // O_CREAT and O_TRUNC can alter the disk even with O_RDONLY, so such an open counts as a change.
  const bool reads = (flags & (O_ACCMODE | O_CREAT | O_TRUNC)) == O_RDONLY;
  return (reads ? Readable(path) : Changeable(path)) ? __real_open(path, flags, mode) : -1;
}

decltype(unlink) __real_unlink;
int __wrap_unlink(const char* path) { return Changeable(path) ? __real_unlink(path) : -1; }

decltype(rename) __real_rename;
int __wrap_rename(const char* from, const char* to) {
  return Changeable(from) && Changeable(to) ? __real_rename(from, to) : -1;
}

decltype(renameat2) __real_renameat2;
int __wrap_renameat2(int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
  return Changeable(from) && Changeable(to) ? __real_renameat2(from_directory, from, to_directory, to, flags) : -1;
}

decltype(mkdir) __real_mkdir;
int __wrap_mkdir(const char* path, mode_t mode) {
  // An existing path needs no check, because mkdir then fails with EEXIST and changes nothing.
  return access(path, F_OK) == 0 || Changeable(path) ? __real_mkdir(path, mode) : -1;
}

decltype(chmod) __real_chmod;
int __wrap_chmod(const char* path, mode_t mode) { return Changeable(path) ? __real_chmod(path, mode) : -1; }

// The fuzzer's own business needs neither of these two while an input runs.
decltype(posix_spawn) __real_posix_spawn;
int __wrap_posix_spawn(pid_t* child, const char* path, const posix_spawn_file_actions_t* actions,
                       const posix_spawnattr_t* attributes, char* const* arguments, char* const* environment) {
  // posix_spawn returns its error number instead of -1.
  return Runnable(path) ? __real_posix_spawn(child, path, actions, attributes, arguments, environment) : EACCES;
}

void* __real_dlopen(const char* path, int flags);
void* __wrap_dlopen(const char* path, int flags) { return Runnable(path) ? __real_dlopen(path, flags) : nullptr; }

// Waiting for the disk would take most of the time.
int __wrap_fsync(int /*descriptor*/) { return 0; }
int __wrap_syncfs(int /*descriptor*/) { return 0; }

}  // extern "C"

}  // namespace qx::test
