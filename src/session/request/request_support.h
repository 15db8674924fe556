// What the parts of the request server share.
#pragma once

#include <string>
#include <string_view>

#include "foundation/time/deadline.h"
#include "mail/send/send_list.h"
#include "transfer/support/connection.h"

namespace qx {

// While the server works the remote hears nothing else, so it gets a NUL every four seconds. Call Refresh often.
class KeepAlive {
 public:
  explicit KeepAlive(Connection& line) : line_(line) {}

  // The line that is kept alive.
  Connection& Line() const { return line_; }

  // Starts the four seconds again.
  void Arm();

  // Sends the NUL once they have passed, while carrier lasts.
  void Refresh();

 private:
  Connection& line_;
  Deadline next_;
};

// Puts a file on the session's send list. A failure is logged.
[[nodiscard]] bool QueueForRequester(KeepAlive& keep_alive, const std::string& path, const std::string& send_as = {},
                                     SendListFlags flags = {});

// The name of a list or the template, as configured, in the form in which it is opened and logged.
std::string ConfiguredFileName(std::string_view setting);

}  // namespace qx
