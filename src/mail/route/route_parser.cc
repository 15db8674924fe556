#include "mail/route/route_parser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/text/strings.h"
#include "mail/route/address_pattern.h"
#include "startup/config/system_setup.h"

namespace qx {

struct RouteKeyword {
  // What a node written without a point part stands for in the keyword's list.
  enum PlainNodeMeaning : uint8_t { kNodeAlone, kWithPoints };

  std::string_view Word;
  RouteToken Token;
  PlainNodeMeaning PlainNode;
};

namespace {

constexpr auto kRouteKeywords = std::to_array<RouteKeyword>({
    {"SCHEDULE", RouteToken::kSchedule, RouteKeyword::kNodeAlone},
    {"QUALIFY", RouteToken::kQualify, RouteKeyword::kNodeAlone},
    {"SEND-TO", RouteToken::kQualify, RouteKeyword::kNodeAlone},
    {"FORWARD-FOR", RouteToken::kForwardFor, RouteKeyword::kWithPoints},
    {"FORWARD-TO", RouteToken::kForwardTo, RouteKeyword::kWithPoints},
    {"ROUTE-TO", RouteToken::kRouteTo, RouteKeyword::kWithPoints},
    {"NO-ROUTE", RouteToken::kNoRoute, RouteKeyword::kNodeAlone},
    {"HOLD", RouteToken::kHold, RouteKeyword::kNodeAlone},
    {"POLL", RouteToken::kPoll, RouteKeyword::kNodeAlone},
    {"SCRIPT", RouteToken::kScript, RouteKeyword::kNodeAlone},
    {"DIRECT", RouteToken::kDirect, RouteKeyword::kNodeAlone},
    {"NO-SCRIPT", RouteToken::kNoScript, RouteKeyword::kNodeAlone},
    {"DENY", RouteToken::kDeny, RouteKeyword::kNodeAlone},
    {"FILES-FOR", RouteToken::kFilesFor, RouteKeyword::kWithPoints},
    {"FILES-TO", RouteToken::kFilesTo, RouteKeyword::kWithPoints},
    {"ROUTE-FILES", RouteToken::kRouteFiles, RouteKeyword::kWithPoints},
    {"HUB-ROUTE", RouteToken::kHubRoute, RouteKeyword::kWithPoints},
    {"HOST-ROUTE", RouteToken::kHostRoute, RouteKeyword::kWithPoints},
    {"UNHOLD", RouteToken::kUnhold, RouteKeyword::kNodeAlone},
    {"EXCEPT", RouteToken::kExcept, RouteKeyword::kWithPoints},
});

constexpr char kLastSectionTag = 'Z';
constexpr char kExitEventTag = 'X';  // such an event never routes mail
constexpr size_t kMaxFlagLength = 50;

const RouteKeyword* FindKeyword(std::string_view word) {
  const auto* found = std::ranges::find(kRouteKeywords, word, &RouteKeyword::Word);
  return found == kRouteKeywords.end() ? nullptr : found;
}

const RouteKeyword& KeywordOf(RouteToken token) {
  return *std::ranges::find(kRouteKeywords, token, &RouteKeyword::Token);
}

// The flags known at routing time are those of the destination, which says nothing about the right to forward.
bool AllowsFlags(RouteToken token) {
  return token != RouteToken::kForwardTo && token != RouteToken::kForwardFor && token != RouteToken::kFilesTo &&
         token != RouteToken::kFilesFor;
}

}  // namespace

bool RouteParser::ParseLine(std::string_view line) {
  previous_ = {};
  const std::vector<std::string> words = SplitWords(UpperCaseStr(line), " ");
  for (size_t i = 0; i < words.size(); ++i) {
    const RouteKeyword* keyword = FindKeyword(words[i]);
    if (keyword == nullptr) {
      if (!AddToStatement(words[i])) return false;
    } else if (list_empty_) {
      return Fail(RouteError::kSourceFormat, "Invalid address: " + words[i]);
    } else if (keyword->Token != RouteToken::kSchedule) {
      BeginStatement(*keyword);
    } else if (!BeginSection(++i < words.size() ? words[i] : "", line)) {
      return false;
    }
  }
  return true;
}

bool RouteParser::BeginSection(std::string_view tag, std::string_view line) {
  if (tag.size() != 1 || tag[0] < kFirstSectionTag || tag[0] > kLastSectionTag || tag[0] == kExitEventTag) {
    return Fail(RouteError::kSourceFormat, "Invalid SCHEDULE construct: \"" + std::string(line) + "\"");
  }
  tokens_.U8(SectionToken(tag[0]));
  command_ = &KeywordOf(RouteToken::kSchedule);
  return true;
}

void RouteParser::BeginStatement(const RouteKeyword& keyword) {
  name_expected_ = keyword.Token == RouteToken::kScript;
  target_expected_ = HasTarget(keyword.Token);
  const bool continues_list =
      command_ == &keyword && !name_expected_ && !target_expected_ && keyword.Token != RouteToken::kExcept;
  if (!continues_list) tokens_.U8(static_cast<uint8_t>(keyword.Token));
  command_ = &keyword;
  list_empty_ = true;
}

bool RouteParser::AddToStatement(const std::string& word) {
  if (command_ == nullptr) {
    error_ = {RouteError::kSourceFormat, {"Invalid command: " + word}};
    return false;
  }
  if (std::exchange(name_expected_, false)) {
    tokens_.Counted(word, word.size());
    return true;
  }
  list_empty_ = false;
  if (target_expected_) return AddAddress(word);
  if (word.size() > 1 && word[0] == '%') return AddFlag(word);
  if (word != "$[MYPOINTS]") return AddAddress(word);
  AddOwnPoints();
  return true;
}

bool RouteParser::AddFlag(const std::string& word) {
  const bool absent = word[1] == '!';
  const std::string flag = word.substr(absent ? 2 : 1);
  if (flag.empty()) return Fail(RouteError::kSourceCommand, "Invalid flag: " + word);
  PutElement(absent ? RouteElementType::kFlagAbsent : RouteElementType::kFlagPresent, {});
  if (!AllowsFlags(command_->Token)) {
    return Fail(RouteError::kSourceCommand, word + ": Flags not allowed for this command");
  }
  if (flag.size() > kMaxFlagLength) return Fail(RouteError::kSourceCommand, "Invalid flag (>50 characters): " + word);
  tokens_.Counted(flag, flag.size());
  return true;
}

bool RouteParser::AddAddress(const std::string& word) {
  std::optional<AddressPattern> pattern = ParseAddressPattern(word, previous_);
  if (pattern && pattern->PlainNode && (target_expected_ || command_->PlainNode == RouteKeyword::kNodeAlone)) {
    pattern->Type = RouteElementType::kExact;
  }
  if (!pattern || (target_expected_ && pattern->Type != RouteElementType::kExact)) {
    return Fail(RouteError::kSourceCommand, "Invalid command/address: " + word);
  }
  previous_ = pattern->Address;
  PutElement(pattern->Type, pattern->Address);
  // Mail for the target itself is covered by its own statement.
  if (std::exchange(target_expected_, false)) {
    PutElement(pattern->PlainNode ? RouteElementType::kNodeAndPoints : RouteElementType::kExact, pattern->Address);
  }
  return true;
}

void RouteParser::AddOwnPoints() {
  for (const NetAddress& aka : g_system.AkaTable) {
    if (aka.Zone != 0 && aka.Net != 0) PutElement(RouteElementType::kNodeAndPoints, aka);
  }
}

void RouteParser::PutElement(RouteElementType type, const NetAddress& address) {
  // A list right after the tag of a SCHEDULE line is a QUALIFY statement.
  if (command_->Token == RouteToken::kSchedule) {
    command_ = &KeywordOf(RouteToken::kQualify);
    tokens_.U8(static_cast<uint8_t>(RouteToken::kQualify));
  }
  tokens_.U8(static_cast<uint8_t>(type));
  const std::array<uint16_t, 4> words = {address.Zone, address.Net, address.Node, address.Point};
  for (const uint16_t word : std::span(words).first(AddressWordCount(type))) tokens_.U16(word);
}

bool RouteParser::Fail(RouteError kind, std::string message) {
  const std::string_view last_command = command_ != nullptr ? KeywordOf(command_->Token).Word : "\"Unknown\"";
  error_ = {kind, {std::move(message), "\xC0\xC4Last command was " + std::string(last_command)}};
  return false;
}

}  // namespace qx
