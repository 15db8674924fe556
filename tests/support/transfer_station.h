#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "support/temp_dir.h"
#include "support/test_exchange.h"
#include "transfer/support/context.h"

namespace qx::test {

inline constexpr UnixTime kTestFileTime = 1'000'000'000;

// The same bytes for the same size, without a pattern.
std::string RandomBytes(size_t size);

// As much of a mailer as a transfer needs: the directories "in" and "out", a log of every class and the session window.
class TransferStation {
 public:
  TransferStation();
  ~TransferStation();

  TransferContext Context(Connection& line) const;

  // Both date the file and return its path.
  std::string Outgoing(std::string_view name, std::string_view contents, UnixTime time = kTestFileTime) const;
  std::string Existing(std::string_view name, std::string_view contents, UnixTime time = kTestFileTime) const;
  // As an interrupted transfer leaves it.
  std::string Unfinished(std::string_view name, std::string_view contents, UnixTime time = kTestFileTime) const;

  std::string Received(std::string_view name) const { return Files.Read("in/" + std::string(name)); }
  std::vector<std::string> Inbound() const { return Files.List("in"); }
  // The received-files list, each record as "stored<sent".
  std::vector<std::string> Listed() const;
  // What was logged since the last call, without the times.
  std::string TakeLog();

  TempDir Files;

 private:
  size_t log_taken_ = 0;
};

// `line` and the session window, with nothing of a session.
TransferContext WindowContext(Connection& line);

// Lets one modem of the exchange call the other, and leaves both ports closed with the call up.
[[nodiscard]] bool ConnectModems(const TestExchange& exchange, std::string_view caller, std::string_view called);

// Opens the program's port on a modem that has carrier.
[[nodiscard]] bool OpenPortOnline(const std::string& device);

// The arguments that run `command` in `directory` with its input and output on `device`, which is also "$2".
std::vector<std::string> CommandOnDevice(const std::string& command, const std::string& directory,
                                         const std::string& device);

}  // namespace qx::test
