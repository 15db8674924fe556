#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_error.h"
#include "mail/route/route_statement.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {

// The routing rules of one event: the statements of ROUTE.QX before the first SCHEDULE line and those of the event's
// section, read from the compiled form ROUTE.QX@. They apply in file order, so the last match wins.
//
// `node_flags` is always the comma-framed list of nodelist flags (",CM,XA,") of the system asked about. When an
// operation fails, ErrorText says why.
class RouteTable {
 public:
  enum class Compile { kWhenStale, kNever };

  // Reads and checks the whole file, so the queries below cannot fail on it. A file without statements is an error.
  [[nodiscard]] bool Open(Compile compile, char event_tag);

  // After a failed Open without compiling: there is no compiled file, which callers may take as "no rules".
  bool IsMissing() const { return library_error_ == KesErrorCode::kFileNotFound; }

  // ROUTE-TO, ROUTE-FILES, NO-ROUTE, DIRECT, HUB-ROUTE, HOST-ROUTE and the FORWARD and FILES statements: sets the
  // entry's route-to address and marks.
  void RouteMessage(OutboundMsgEntry& entry, std::string_view node_flags) const;

  // HOLD, UNHOLD, QUALIFY, SCRIPT and NO-SCRIPT, for the entry's route-to system.
  void ApplySystemStatements(OutboundMsgEntry& entry, std::string_view node_flags) const;

  // Adds a poll to g_netmail_index for every system of a POLL statement that was not yet called in this event.
  [[nodiscard]] bool CollectRoutePolls(const std::function<bool(const NetAddress&)>& already_called);

  // Whether a DENY statement refuses an address that a remote presents.
  bool IsDenied(const NetAddress& address, std::string_view node_flags) const;

  // The dial script of a system, empty when it has none.
  std::string RouteScriptFor(const NetAddress& system, std::string_view node_flags) const;

  // Empty after a syntax error, which the compiler has shown itself.
  std::string ErrorText() const;

  // Shows the error, when there is one to show, and ends the program: mail must not leave by unknown rules.
  [[noreturn]] void ExitOnError() const;

 private:
  bool CompileWhenStale();
  bool Load(char event_tag);

  std::vector<RouteStatement> statements_;
  RouteError route_error_ = RouteError::kNone;
  KesErrorCode library_error_ = KesErrorCode::kNone;
};

}  // namespace qx
