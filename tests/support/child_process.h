#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qx::test {

// Looks every few milliseconds until `condition` holds. The limit only keeps a broken test from hanging.
bool WaitUntil(const std::function<bool()>& condition, int limit_seconds = 120);

struct ChildOptions {
  std::string Directory;
  std::vector<std::string> Environment;  // "NAME=value", on top of the test's own.
  std::string Terminal;    // A device for all three standard streams; it becomes the controlling terminal.
  std::string OutputFile;  // Else takes standard output and error; else they are dropped.
};

// A program that runs beside the test. It is killed when the object goes or the test dies.
class ChildProcess {
 public:
  // arguments[0] is searched along PATH.
  explicit ChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options = {});

  // Runs `body` in a copy of this process; its result is the exit status.
  explicit ChildProcess(const std::function<int()>& body, const ChildOptions& options = {});

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  int Id() const { return id_; }
  bool Running();
  void Signal(int signal);

  // The exit status, 128 + the signal for a killed child, or -1 when it does not end within the limit.
  int Wait(int limit_seconds = 120);

 private:
  int id_;
  std::optional<int> status_;
};

struct ProgramResult {
  int Status = -1;
  std::string Output;  // Standard output and error together.
};

ProgramResult RunProgram(const std::vector<std::string>& arguments, ChildOptions options = {});

}  // namespace qx::test
