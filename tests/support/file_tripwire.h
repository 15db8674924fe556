#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace qx::test {

struct FileChange {
  enum Kind : uint8_t { kAppeared, kWritten, kDeleted };

  Kind What;
  std::string Directory;  // as given to the tripwire
  std::string Name;
};

// Halts a running program behind each system call that changes a file, so that a test can strike between two of them
// however busy the machine is. The kernel sends the signal; the program needs no help and notices nothing.
class FileTripwire {
 public:
  // Every change in these directories counts as one of `program`.
  FileTripwire(ChildProcess& program, const std::vector<std::string>& directories);
  FileTripwire(const FileTripwire&) = delete;
  FileTripwire& operator=(const FileTripwire&) = delete;
  ~FileTripwire();

  // Lets the program go on to its next change, and returns that with the program halted behind it. Empty when it
  // changes nothing for a few milliseconds.
  std::vector<FileChange> Step();

 private:
  bool AwaitHalt() const;

  ChildProcess& program_;
  int events_;
  std::map<int, std::string> directories_;
  bool halted_ = false;
};

}  // namespace qx::test
