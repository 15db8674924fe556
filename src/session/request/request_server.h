#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "session/request/request_gate.h"
#include "session/request/request_support.h"
#include "transfer/support/connection.h"

namespace qx {

// Answers the request files that the remote has sent, by adding to the send list. One server lasts for a session,
// because the limits do. It ends the program when it cannot read or write a file of its own.
class RequestServer {
 public:
  enum class Report : uint8_t { kSent, kNone };

  // The remote on `line` hears a NUL now and then while the server works.
  explicit RequestServer(Connection& line) : keep_alive_(line), gate_(keep_alive_) {}

  // The line that the server keeps alive.
  Connection& Line() const { return keep_alive_.Line(); }

  // Serves every request file, or refuses them all when this session is not allowed requests.
  void ProcessRequests();

  // Deletes the request files unread.
  void RefuseRequests();

  // Serves and deletes one request file; false when none is left.
  bool ServeNextRequestFile(Report report);

  // Not one more file fits into this session.
  bool LimitReached() const { return gate_.LimitReached(); }

 private:
  // Deletes those for other systems on the way.
  std::optional<std::string> NextRequestFile();
  void Delete(const std::string& path);

  KeepAlive keep_alive_;
  RequestGate gate_;
  std::set<std::string> undeletable_;
};

}  // namespace qx
