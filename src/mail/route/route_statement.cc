/*
 * Decodes the token bytes of a compiled route file into statements for one event, and decides
 * whether an address falls under a statement's lists. A StatementReader walks the bytes once,
 * front to back, and keeps its first trouble beside its position, so each reader serves for one
 * pass. Matching works later on the decoded lists alone: every element of a list is asked in turn
 * and the strongest answer counts. That makes the order of ListMatch, from kNone up to kExact,
 * part of the logic.
 */
#include "mail/route/route_statement.h"

#include <algorithm>
#include <array>

namespace qx {
namespace {

ListMatch GeneralIf(bool matches) { return matches ? ListMatch::kGeneral : ListMatch::kNone; }

ListMatch MatchElement(const RouteListElement& element, const NetAddress& address, std::string_view node_flags,
                       PointMatching matching) {
  const bool same_zone = element.Address.Zone == address.Zone;
  const bool same_net = same_zone && element.Address.Net == address.Net;
  const bool same_node = same_net && element.Address.Node == address.Node;
  const bool point_aware = matching == PointMatching::kPointAware;
  // Plain matching never gives kExact, even for an address that is spelt out in full.
  const ListMatch named = point_aware ? ListMatch::kExact : ListMatch::kGeneral;
  switch (element.Type) {
    case RouteElementType::kAll:
      return ListMatch::kGeneral;
    case RouteElementType::kZone:
      return GeneralIf(same_zone);
    case RouteElementType::kNet:
      return GeneralIf(same_net);
    case RouteElementType::kNodeAndPoints:
      return same_node ? named : ListMatch::kNone;
    case RouteElementType::kExact:
      // With point-aware matching, 2:5/6 in a list also covers 2:5/6.3, but only as kGeneral,
      // while 2:5/6.3 itself gives kExact. With plain matching 2:5/6 does not cover the point at
      // all.
      return element.Address == address ? named : GeneralIf(point_aware && same_node && element.Address.Point == 0);
    case RouteElementType::kFlagPresent:
      // The commas keep a flag from being found inside a longer one: ",CM," is in ",CM,XA," but
      // not in ",XCM,".
      return GeneralIf(node_flags.find(element.FramedFlag) != std::string_view::npos);
    case RouteElementType::kFlagAbsent:
      return GeneralIf(node_flags.find(element.FramedFlag) == std::string_view::npos);
  }
  return ListMatch::kNone;
}

class StatementReader {
 public:
  explicit StatementReader(ByteSpan tokens) : in_(tokens) {}

  EventStatements Read(char event_tag) {
    EventStatements result;
    bool applies = true;
    bool own_section_seen = false;
    while (!AtEnd() && error_ == RouteError::kNone) {
      const uint8_t token = in_.U8();
      if (token >= kFirstSectionToken) {
        applies = token == SectionToken(event_tag);
        // Asked for A, a file with the sections A, A, B, A yields the first two; B ends the run
        // and the last A is not read.
        if (own_section_seen && !applies) break;
        own_section_seen = applies;
      } else if (!AtEnd()) {  // a command may end the file without a list
        RouteStatement statement = ReadStatement(static_cast<RouteToken>(token));
        if (applies) result.Statements.push_back(std::move(statement));
      }
    }
    // A read that failed shows only in the state of in_, so it becomes an error here. An error
    // found while decoding goes first.
    result.Error = error_ == RouteError::kNone && !in_.Ok() ? RouteError::kInvalidBinaryFormat : error_;
    return result;
  }

 private:
  RouteStatement ReadStatement(RouteToken command) {
    RouteStatement statement;
    statement.Command = command;
    if (command == RouteToken::kScript) statement.ScriptName = ReadText();
    if (HasTarget(command)) {
      const RouteListElement target = ReadElement();
      if (target.Type != RouteElementType::kExact) error_ = RouteError::kInvalidBinaryFormat;
      statement.Target = target.Address;
    }
    // The statement's own list exists even when no element follows; CollectRoutePolls takes
    // Lists.front() without a check.
    statement.Lists.emplace_back();
    while (!AtEnd()) {
      if (Peek() == static_cast<uint8_t>(RouteToken::kExcept)) {
        in_.Skip(1);
        statement.Lists.emplace_back();
      } else if (Peek() <= static_cast<uint8_t>(RouteElementType::kFlagAbsent)) {
        statement.Lists.back().push_back(ReadElement());
      } else {
        // The byte belongs to the next command or section and stays unread for Read.
        break;
      }
    }
    return statement;
  }

  RouteListElement ReadElement() {
    RouteListElement element;
    element.Type = static_cast<RouteElementType>(in_.U8());
    if (element.Type == RouteElementType::kFlagPresent || element.Type == RouteElementType::kFlagAbsent) {
      element.FramedFlag = "," + ReadText() + ",";
    } else if (element.Type > RouteElementType::kExact) {
      error_ = RouteError::kInvalidToken;
    }
    NetAddress& address = element.Address;
    const std::array words = {&address.Zone, &address.Net, &address.Node, &address.Point};
    // Only the leading words that the type carries are stored; the others keep their defaults.
    for (uint16_t* word : std::span(words).first(AddressWordCount(element.Type))) *word = in_.U16();
    return element;
  }

  std::string ReadText() { return std::string(AsText(in_.Raw(in_.U8()))); }
  // Reads from a copy, so the position of in_ does not move.
  uint8_t Peek() const { return ByteReader(in_).U8(); }
  // A failed read counts as the end, which stops the loops on damaged input.
  bool AtEnd() const { return !in_.Ok() || in_.Remaining() == 0; }

  ByteReader in_;
  RouteError error_ = RouteError::kNone;
};

}  // namespace

ListMatch RouteStatement::MatchAddressList(const NetAddress& address, std::string_view node_flags,
                                           PointMatching matching) const {
  // From the last list to the first, since each is overruled by the outcome of the one after it.
  ListMatch exception = ListMatch::kNone;
  for (auto list = Lists.rbegin(); list != Lists.rend(); ++list) {
    ListMatch match = ListMatch::kNone;
    for (const RouteListElement& element : *list) {
      match = std::max(match, MatchElement(element, address, node_flags, matching));
    }
    // A point that is named is excepted only by being named again.
    const bool stands = match == ListMatch::kExact && exception == ListMatch::kGeneral && address.Point != 0;
    // Take ALL EXCEPT zone 2 EXCEPT net 2:5. For 2:5/1 the last list matches, which cancels zone
    // 2, so ALL holds; for 2:6/1 zone 2 holds and cancels ALL.
    exception = exception == ListMatch::kNone || stands ? match : ListMatch::kNone;
  }
  return exception;
}

EventStatements ReadEventStatements(ByteSpan tokens, char event_tag) { return StatementReader(tokens).Read(event_tag); }

}  // namespace qx
