/*
 * Runs a program or a function in a forked child and follows it to its end. Both constructors go
 * through Fork, which connects the streams and sets directory and environment before the body
 * runs. Running reaps the child and keeps its status; Signal, Wait and the destructor ask it
 * first, so that an id already reaped is not used again.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "support/temp_dir.h"

namespace qx::test {
namespace {

constexpr int kLookIntervalMs = 3;
constexpr int kCannotStart = 127;
constexpr int kKilledBase = 128;

void ConnectStreams(const ChildOptions& options) {
  int input = -1;
  int output = -1;
  if (options.Terminal.empty()) {
    const std::string target = options.OutputFile.empty() ? "/dev/null" : options.OutputFile;
    input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    output = open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  } else {
    // Only a session leader without a controlling terminal can acquire one, so this has to come
    // before TIOCSCTTY.
    setsid();
    input = output = open(options.Terminal.c_str(), O_RDWR | O_CLOEXEC);
    ioctl(input, TIOCSCTTY, 0);
  }
  // The copies made by dup2 lack close-on-exec, so these three stay open across execvp while the
  // descriptors from open() go.
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
}

int Execute(const std::vector<std::string>& arguments) {
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  // An ignored signal stays ignored across exec, so the default is put back for the new program.
  std::signal(SIGPIPE, SIG_DFL);
  execvp(pointers[0], pointers.data());
  std::perror(pointers[0]);
  return kCannotStart;
}

int Fork(const std::function<int()>& body, const ChildOptions& options) {
  // Text still in the buffers would be copied into the child and written twice.
  std::fflush(nullptr);
  const pid_t id = fork();
  if (id < 0) std::abort();
  if (id > 0) return id;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  ConnectStreams(options);
  if (!options.Directory.empty() && chdir(options.Directory.c_str()) != 0) _exit(kCannotStart);
  for (const std::string& setting : options.Environment) {
    // Only the first '=' splits: "A=b=c" sets A to "b=c".
    const size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
  const int status = body();
  // _exit runs no exit handlers, which belong to the parent, and flushes nothing either, so the
  // child's output is flushed by hand.
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int limit_seconds) {
  const int64_t end = HostClock().MonotonicMs() + int64_t{limit_seconds} * 1000;
  // The condition is tried before the limit, so it is tested at least once even with a limit of 0.
  while (!condition()) {
    if (HostClock().MonotonicMs() > end) return false;
    HostClock().SleepMs(kLookIntervalMs);
  }
  return true;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options)
    : id_(Fork([&arguments] { return Execute(arguments); }, options)) {}

ChildProcess::ChildProcess(const std::function<int()>& body, const ChildOptions& options) : id_(Fork(body, options)) {}

ChildProcess::~ChildProcess() {
  if (!Running()) return;
  Signal(SIGKILL);
  waitpid(id_, nullptr, 0);
}

bool ChildProcess::Running() {
  int status = 0;
  // waitpid gives 0 while the child runs. Once status_ is set it is not called again. A child
  // ended by SIGKILL gets 128 + 9 = 137.
  if (!status_ && waitpid(id_, &status, WNOHANG) == id_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBase + WTERMSIG(status);
  }
  return !status_;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(id_, signal);
}

int ChildProcess::Wait(int limit_seconds) {
  WaitUntil([this] { return !Running(); }, limit_seconds);
  return status_.value_or(-1);
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, ChildOptions options) {
  constexpr int kLimitSeconds = 600;
  const TempDir scratch;
  options.OutputFile = scratch.Path("output");
  // The child is a temporary that goes at the end of this statement, so after a timeout it is
  // killed before its output is read.
  const int status = ChildProcess(arguments, options).Wait(kLimitSeconds);
  return {status, scratch.Read("output")};
}

}  // namespace qx::test
