/*
 * Gives the program its arguments, environment, host details and plain output, and runs child
 * programs. RunChild ties the parts together: it makes the shared handle blocking, lends the
 * terminal, spawns, waits, and then undoes the first two steps whether or not the child started.
 * SetProgramArguments fills the two globals that the other argument functions read, so it has to
 * run before them.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/screen.h"
#include "platform/signals.h"

namespace qx {
namespace {

char** g_visible_arguments = nullptr;
std::vector<std::string> g_arguments;

// Returns the error number itself, as posix_spawn does, and 0 on success; `child` is meaningful
// only then.
int Spawn(std::span<const std::string> arguments, int shared_handle, pid_t& child) {
  std::vector<char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);

  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals and the signal mask outlive an exec, so without these two settings the child
  // would inherit the program's own choices.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Duplicating a descriptor onto itself clears its close-on-exec flag in the child.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (shared_handle != kNoHandle) posix_spawn_file_actions_adddup2(&actions, shared_handle, kSharedHandleInChild);

  const int error = posix_spawn(&child, pointers[0], &actions, &attributes, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

KesErrorCode AwaitChild(pid_t child, int& exit_code) {
  int status = 0;
  bool told = false;
  // A caught signal can end the wait with EINTR, which is when a close request gets noticed.
  // `told` stops further SIGTERMs once one has been delivered.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return MapOsReturnCode(errno);
    // The program cannot act on a close request before its child has gone.
    if (CloseRequestPending() && !told) told = kill(child, SIGTERM) == 0;
  }
  // Death by a signal leaves `exit_code` untouched.
  if (!WIFEXITED(status)) return KesErrorCode::kUnhandledException;
  exit_code = WEXITSTATUS(status);
  return KesErrorCode::kNone;
}

// A write may take only part of the text, so the rest is offered again. Errors other than EINTR
// drop what is left.
void WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(descriptor, text.data(), text.size());
    if (written < 0 && errno != EINTR) return;
    if (written > 0) text.remove_prefix(written);
  }
}

}  // namespace

void SetProgramArguments(int argc, char** argv) {
  g_visible_arguments = argv + 1;
  // With an argc of 0 the maximum makes the range empty instead of reversed.
  g_arguments.assign(argv + 1, argv + std::max(argc, 1));
}

const std::vector<std::string>& ProgramArguments() { return g_arguments; }

void HideProgramArgument(size_t index, size_t offset) {
  if (index >= g_arguments.size() || offset >= g_arguments[index].size()) return;
  // Overwrites the strings of argv in place, while g_arguments keeps the full text. Offset 3 in
  // "/P:abc" leaves "/P:" and three blanks to be seen.
  std::memset(g_visible_arguments[index] + offset, ' ', g_arguments[index].size() - offset);
}

std::string ExecutablePath() {
  std::array<char, PATH_MAX> buffer{};
  // readlink adds no terminating zero, so the returned length bounds the string.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  return length > 0 ? std::string(buffer.data(), length) : std::string();
}

std::string GetEnvText(std::string_view name) {
  const std::string key(name);
  // A zero byte would cut the key short in the C calls, and "=" could match into a value. The
  // explicit length 2 keeps the zero byte in the search set.
  if (key.empty() || key.find_first_of(std::string_view("=\0", 2)) != std::string::npos) return {};
  if (const char* value = std::getenv(key.c_str())) return value;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The test for "=" rejects longer names: "path" does not match "PATHEXT=".
    if (strncasecmp(*entry, key.c_str(), key.size()) == 0 && (*entry)[key.size()] == '=')
      return *entry + key.size() + 1;
  }
  return {};
}

int ProcessId() { return getpid(); }

std::string HostVersion() {
  utsname host{};
  uname(&host);
  const std::string release = host.release;
  // Keeps the leading digits and dots: "6.1.0-18-generic" becomes "6.1.0".
  return host.sysname + (' ' + release.substr(0, release.find_first_not_of("0123456789.")));
}

KesErrorCode RunChild(std::span<const std::string> arguments, int shared_handle, int& exit_code) {
  if (arguments.empty()) return KesErrorCode::kInvalidParameters;
  // The non-blocking flag belongs to the open file, which parent and child share, so it is changed
  // here and put back afterwards. A value of -1 skips both steps.
  const int handle_flags = shared_handle == kNoHandle ? -1 : fcntl(shared_handle, F_GETFL);
  if (handle_flags >= 0) fcntl(shared_handle, F_SETFL, handle_flags & ~O_NONBLOCK);
  LendTerminal();

  pid_t child = 0;
  const int start_error = Spawn(arguments, shared_handle, child);
  const KesErrorCode error = start_error != 0 ? MapOsReturnCode(start_error) : AwaitChild(child, exit_code);

  ReclaimTerminal();
  if (handle_flags >= 0) fcntl(shared_handle, F_SETFL, handle_flags);
  return error;
}

void EndProcess(int status) {
  ReleaseTerminal();
  // _exit does not flush the stdio buffers, so this has to.
  std::fflush(nullptr);
  _exit(status);
}

void WriteStandardOutput(std::string_view text) { WriteAll(STDOUT_FILENO, text); }
void WriteStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace qx
