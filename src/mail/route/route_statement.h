// The statements of a compiled route file, and the matching of their lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/net_address.h"
#include "mail/route/route_format.h"

namespace qx {

struct RouteListElement {
  RouteElementType Type = RouteElementType::kAll;
  NetAddress Address;
  std::string FramedFlag;  // ",CM,"
};

enum class ListMatch { kNone, kGeneral, kExact };

// NO-ROUTE and DIRECT tell a point that is named from one that only its boss stands for.
enum class PointMatching { kPlain, kPointAware };

struct RouteStatement {
  // Only point-aware matching gives kExact.
  ListMatch MatchAddressList(const NetAddress& address, std::string_view node_flags,
                             PointMatching matching = PointMatching::kPlain) const;

  bool Matches(const NetAddress& address, std::string_view node_flags) const {
    return MatchAddressList(address, node_flags) != ListMatch::kNone;
  }

  RouteToken Command = RouteToken::kQualify;
  std::string ScriptName;
  NetAddress Target;

  // The statement's own list, then one for each EXCEPT: the exceptions to the list before it.
  std::vector<std::vector<RouteListElement>> Lists;
};

struct EventStatements {
  std::vector<RouteStatement> Statements;
  RouteError Error = RouteError::kNone;
};

// The statements that hold during an event: those before the first section, and those of the first run of sections
// with the event's tag.
EventStatements ReadEventStatements(ByteSpan tokens, char event_tag);

}  // namespace qx
