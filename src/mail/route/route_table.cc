/*
 * Loads the routing statements of one event and applies them to outbound messages, polls, callers
 * and dial scripts. Open must succeed first: it clears the table, compiles the source when asked
 * and stale, and loads the binary into statements_, which the queries then walk in file order. For
 * a message, RouteMessage has to run before ApplySystemStatements, because the second matches the
 * route-to address that the first may set. Failures are kept in two fields, one for route errors
 * and one for file errors, and ErrorText prefers the route error.
 */
#include "mail/route/route_table.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/status/status_line.h"
#include "mail/route/route_compiler.h"
#include "mail/store/netmail_index.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/exit.h"

namespace qx {
namespace {

// The ways a message can be routed; they exclude one another.
constexpr Flags<RouteFlag> kRoutingMarks = RouteFlag::kRouteToGiven | RouteFlag::kRouteFiles | RouteFlag::kNoRoute |
                                           RouteFlag::kDirect | RouteFlag::kHubRoute | RouteFlag::kHostRoute;

// Clears the earlier mark before setting the new one, so a later statement replaces an earlier
// one. Marks outside kRoutingMarks, such as kForwardAllowed, are kept.
void SetRouting(OutboundMsgEntry& entry, RouteFlag mark) {
  entry.RouteFlags = entry.RouteFlags.Without(kRoutingMarks) | mark;
}

// File attaches have routing statements of their own; only DIRECT holds for both kinds of message.
bool Concerns(RouteToken command, const OutboundMsgEntry& entry) {
  // An attach passes only with ROUTE-FILES, the FILES statements and DIRECT; a plain message
  // passes with everything but ROUTE-FILES and the FILES statements. Commands such as HOLD may
  // pass too, but ApplyRoutingStatement ignores them.
  const bool for_files =
      command == RouteToken::kRouteFiles || command == RouteToken::kFilesTo || command == RouteToken::kFilesFor;
  return command == RouteToken::kDirect || for_files == entry.Attribute.Has(MsgAttribute::kFileAttached);
}

void ApplyRoutingStatement(const RouteStatement& statement, OutboundMsgEntry& entry, std::string_view node_flags) {
  const RouteToken command = statement.Command;
  switch (command) {
    case RouteToken::kRouteTo:
    case RouteToken::kRouteFiles:
      if (!statement.Matches(entry.Destination, node_flags)) break;
      entry.RouteTo = statement.Target;
      SetRouting(entry, command == RouteToken::kRouteTo ? RouteFlag::kRouteToGiven : RouteFlag::kRouteFiles);
      break;
    case RouteToken::kNoRoute:
    case RouteToken::kDirect: {
      const ListMatch match = statement.MatchAddressList(entry.Destination, node_flags, PointMatching::kPointAware);
      if (match == ListMatch::kNone) break;
      // A destination 2:5/6.3 that is named itself is sent to directly; when only ALL or its boss
      // 2:5/6 matches, the route goes to the boss.
      entry.RouteTo = match == ListMatch::kExact ? entry.Destination : entry.Destination.Boss();
      SetRouting(entry, command == RouteToken::kNoRoute ? RouteFlag::kNoRoute : RouteFlag::kDirect);
      break;
    }
    case RouteToken::kHubRoute:
    case RouteToken::kHostRoute:
      if (!statement.Matches(entry.Destination, node_flags)) break;
      // Only the mark is set here; RouteTo stays as it was.
      SetRouting(entry, command == RouteToken::kHubRoute ? RouteFlag::kHubRoute : RouteFlag::kHostRoute);
      break;
    case RouteToken::kForwardTo:
    case RouteToken::kFilesTo:
      // Forwarding is a permission beside the routing marks. No statement here takes it back, so
      // one match is enough, by destination here or by origin below.
      if (statement.Matches(entry.Destination, node_flags)) entry.RouteFlags.Set(RouteFlag::kForwardAllowed);
      break;
    case RouteToken::kForwardFor:
    case RouteToken::kFilesFor:
      if (statement.Matches(entry.Origin, node_flags)) entry.RouteFlags.Set(RouteFlag::kForwardAllowed);
      break;
    default:
      break;
  }
}

}  // namespace

bool RouteTable::Open(Compile compile, char event_tag) {
  *this = {};
  // A failed compilation ends the attempt, so an outdated binary is not loaded in its place.
  return (compile == Compile::kNever || CompileWhenStale()) && Load(event_tag);
}

void RouteTable::RouteMessage(OutboundMsgEntry& entry, std::string_view node_flags) const {
  for (const RouteStatement& statement : statements_) {
    if (Concerns(statement.Command, entry)) ApplyRoutingStatement(statement, entry, node_flags);
  }
}

void RouteTable::ApplySystemStatements(OutboundMsgEntry& entry, std::string_view node_flags) const {
  for (const RouteStatement& statement : statements_) {
    const auto mark_on_match = [&](RouteFlag mark, bool on) {
      // The mark is touched only on a match. HOLD ALL followed by UNHOLD 2:5/6 therefore leaves
      // kHold set for every system but that one.
      if (statement.Matches(entry.RouteTo, node_flags)) entry.RouteFlags.Set(mark, on);
    };
    const RouteToken command = statement.Command;
    if (command == RouteToken::kQualify) {
      mark_on_match(RouteFlag::kQualified, true);
    } else if (command == RouteToken::kScript || command == RouteToken::kNoScript) {
      mark_on_match(RouteFlag::kScriptCall, command == RouteToken::kScript);
    } else if (command == RouteToken::kHold || command == RouteToken::kUnhold) {
      // Crash mail is passed over by both commands, so its kHold mark stays as it came in.
      if (!entry.Attribute.Has(MsgAttribute::kCrash)) mark_on_match(RouteFlag::kHold, command == RouteToken::kHold);
    }
  }
}

bool RouteTable::CollectRoutePolls(const std::function<bool(const NetAddress&)>& already_called) {
  for (const RouteStatement& statement : statements_) {
    if (statement.Command != RouteToken::kPoll) continue;
    // Only the statement's own list is read; lists after an EXCEPT play no part in polls.
    for (const RouteListElement& element : statement.Lists.front()) {
      // A poll needs one definite system, so a zone, net, flag or ALL cannot be used. Polls added
      // before the failure are not taken back.
      if (element.Type != RouteElementType::kExact) {
        route_error_ = RouteError::kInvalidBinaryFormat;
        return false;
      }
      // The callback is asked first, so a system that was already called gets no new descriptor.
      if (!already_called(element.Address) && !g_netmail_index.AddPollDescriptor(element.Address)) {
        route_error_ = RouteError::kPollDescriptor;
        return false;
      }
    }
  }
  return true;
}

bool RouteTable::IsDenied(const NetAddress& address, std::string_view node_flags) const {
  // One matching DENY is enough, whatever its place in the file; only an EXCEPT within that
  // statement can spare an address.
  return std::ranges::any_of(statements_, [&](const RouteStatement& statement) {
    return statement.Command == RouteToken::kDeny && statement.Matches(address, node_flags);
  });
}

std::string RouteTable::RouteScriptFor(const NetAddress& system, std::string_view node_flags) const {
  std::string name;
  for (const RouteStatement& statement : statements_) {
    // There is no early exit, because a later SCRIPT statement overrules an earlier one.
    if (statement.Command == RouteToken::kScript && statement.Matches(system, node_flags)) name = statement.ScriptName;
  }
  return name;
}

std::string RouteTable::ErrorText() const {
  return route_error_ != RouteError::kNone ? RouteErrorText(route_error_) : KesErrorText(library_error_);
}

void RouteTable::ExitOnError() const {
  // Without a text there is no line to show, but the program ends all the same.
  if (const std::string text = ErrorText(); !text.empty()) {
    ShowStatus(StatusMode::kActivity, "! " + HostPath(RouteBinaryPath()) + ": " + text);
  }
  ExitWithReason(ExitReason::kExternalError);
}

bool RouteTable::CompileWhenStale() {
  const std::optional<UnixTime> source_time = KesGetFileTime(SystemFile(kRouteFileName));
  // The times must be equal; a source that is older than the binary is compiled too. The first
  // test matters when both files are missing, since two empty times would compare equal.
  if (source_time && source_time == KesGetFileTime(RouteBinaryPath())) return true;
  const CompileResult result = CompileRouteFile();
  // Other failures set no error here, so Open returns false with nothing left for ErrorText to
  // add.
  if (result == CompileResult::kCannotStart) route_error_ = RouteError::kCannotCompile;
  return result == CompileResult::kCompiled;
}

bool RouteTable::Load(char event_tag) {
  const std::optional<Bytes> file = ReadWholeFile(RouteBinaryPath(), kReadDenyWrite);
  if (!file) {
    library_error_ = LastKesError;
  } else if (file->size() <= RouteBinaryHeader::kSize) {
    library_error_ = KesErrorCode::kReadError;
  } else if (!RouteBinaryHeader::IsValid(*file)) {
    library_error_ = KesErrorCode::kInvalidFormat;
  } else {
    EventStatements read = ReadEventStatements(ByteSpan(*file).subspan(RouteBinaryHeader::kSize), event_tag);
    // The statements own their texts and addresses, so they outlive the file buffer. They are
    // stored even when read.Error is set, and the return value must be heeded.
    statements_ = std::move(read.Statements);
    route_error_ = read.Error;
  }
  return library_error_ == KesErrorCode::kNone && route_error_ == RouteError::kNone;
}

}  // namespace qx
