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
      return element.Address == address ? named : GeneralIf(point_aware && same_node && element.Address.Point == 0);
    case RouteElementType::kFlagPresent:
      return GeneralIf(node_flags.find(element.FramedFlag) != std::string_view::npos);
    case RouteElementType::kFlagAbsent:
      return GeneralIf(node_flags.find(element.FramedFlag) == std::string_view::npos);
  }
  return ListMatch::kNone;
}

class StatementReader {
 public:
  explicit StatementReader(ByteSpan tokens) : rest_(tokens) {}

  EventStatements Read(char event_tag) {
    EventStatements result;
    bool applies = true;
    bool own_section_seen = false;
    while (!rest_.empty() && error_ == RouteError::kNone) {
      const uint8_t token = TakeByte();
      if (token >= kFirstSectionToken) {
        applies = token == SectionToken(event_tag);
        if (own_section_seen && !applies) break;
        own_section_seen = applies;
      } else if (!rest_.empty()) {  // a command may end the file without a list
        RouteStatement statement = ReadStatement(static_cast<RouteToken>(token));
        if (applies) result.Statements.push_back(std::move(statement));
      }
    }
    result.Error = error_;
    return result;
  }

 private:
  RouteStatement ReadStatement(RouteToken command) {
    RouteStatement statement;
    statement.Command = command;
    if (command == RouteToken::kScript) statement.ScriptName = TakeText();
    if (HasTarget(command)) {
      const RouteListElement target = ReadElement();
      if (target.Type != RouteElementType::kExact) error_ = RouteError::kInvalidBinaryFormat;
      statement.Target = target.Address;
    }
    statement.Lists.emplace_back();
    while (!rest_.empty()) {
      if (rest_.front() == static_cast<uint8_t>(RouteToken::kExcept)) {
        TakeByte();
        statement.Lists.emplace_back();
      } else if (rest_.front() <= static_cast<uint8_t>(RouteElementType::kFlagAbsent)) {
        statement.Lists.back().push_back(ReadElement());
      } else {
        break;
      }
    }
    return statement;
  }

  RouteListElement ReadElement() {
    RouteListElement element;
    element.Type = static_cast<RouteElementType>(TakeByte());
    if (element.Type == RouteElementType::kFlagPresent || element.Type == RouteElementType::kFlagAbsent) {
      element.FramedFlag = "," + TakeText() + ",";
    } else if (element.Type > RouteElementType::kExact) {
      error_ = RouteError::kInvalidToken;
    }
    NetAddress& address = element.Address;
    const std::array words = {&address.Zone, &address.Net, &address.Node, &address.Point};
    for (uint16_t* word : std::span(words).first(AddressWordCount(element.Type))) {
      const uint8_t low = TakeByte();
      *word = static_cast<uint16_t>(low | TakeByte() << 8);
    }
    return element;
  }

  std::string TakeText() {
    std::string text(TakeByte(), ' ');
    for (char& c : text) c = static_cast<char>(TakeByte());
    return text;
  }

  uint8_t TakeByte() {
    if (rest_.empty()) {
      if (error_ == RouteError::kNone) error_ = RouteError::kInvalidBinaryFormat;
      return 0;
    }
    const uint8_t byte = rest_.front();
    rest_ = rest_.subspan(1);
    return byte;
  }

  ByteSpan rest_;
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
    exception = exception == ListMatch::kNone || stands ? match : ListMatch::kNone;
  }
  return exception;
}

EventStatements ReadEventStatements(ByteSpan tokens, char event_tag) { return StatementReader(tokens).Read(event_tag); }

}  // namespace qx
