#include "support/file_tripwire.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace qx::test {
namespace {

constexpr uint32_t kAppearances = IN_CREATE | IN_MOVED_TO;
constexpr int kStepLimitMs = 20;

FileChange::Kind KindOf(uint32_t mask) {
  if ((mask & kAppearances) != 0) return FileChange::kAppeared;
  return (mask & IN_DELETE) != 0 ? FileChange::kDeleted : FileChange::kWritten;
}

}  // namespace

FileTripwire::FileTripwire(ChildProcess& program, const std::vector<std::string>& directories)
    : program_(program), events_(inotify_init1(IN_CLOEXEC)) {
  EXPECT_TRUE(fcntl(events_, F_SETFL, O_ASYNC | O_NONBLOCK) == 0 && fcntl(events_, F_SETOWN, program.Id()) == 0 &&
              fcntl(events_, F_SETSIG, SIGSTOP) == 0);
  for (const std::string& directory : directories) {
    directories_[inotify_add_watch(events_, directory.c_str(), kAppearances | IN_MODIFY | IN_DELETE)] = directory;
  }
}

FileTripwire::~FileTripwire() {
  // Closing takes the kernel a while, and changes until then must halt nobody.
  fcntl(events_, F_SETOWN, 0);
  program_.Signal(SIGCONT);
  close(events_);
}

std::vector<FileChange> FileTripwire::Step() {
  if (halted_) program_.Signal(SIGCONT);
  pollfd interest{events_, POLLIN, 0};
  halted_ = poll(&interest, 1, kStepLimitMs) > 0 && AwaitHalt();
  if (!halted_) return {};

  std::vector<FileChange> changes;
  std::array<char, 16384> buffer{};
  const ssize_t size = read(events_, buffer.data(), buffer.size());
  inotify_event event{};
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(sizeof event + event.len)) {
    std::memcpy(&event, &buffer[at], sizeof event);
    if (event.len > 0) changes.push_back({KindOf(event.mask), directories_[event.wd], &buffer[at + sizeof event]});
  }
  return changes;
}

// The change can be read a moment before the signal is sent. A program that has ended is left for its owner to find.
bool FileTripwire::AwaitHalt() const {
  siginfo_t state{};
  return waitid(P_PID, program_.Id(), &state, WSTOPPED | WEXITED | WNOWAIT) == 0 && state.si_code == CLD_STOPPED;
}

}  // namespace qx::test
