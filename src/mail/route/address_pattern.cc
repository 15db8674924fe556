#include "mail/route/address_pattern.h"

#include <charconv>
#include <string>

namespace qx {
namespace {

constexpr size_t kMaxDigits = 5;
constexpr size_t kNone = std::string_view::npos;

// The number at the start of `text`; whatever follows its digits is ignored.
std::optional<uint16_t> LeadingNumber(std::string_view text) {
  uint16_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<uint16_t> NumberAfter(std::string_view text, size_t separator) {
  return LeadingNumber(text.substr(separator + 1, kMaxDigits));
}

// A remembered zone or net of 0 makes the result invalid, as it would be when written.
std::string CompleteAbbreviation(std::string_view word, const NetAddress& previous) {
  if (word.find(':') != kNone) return std::string(word);
  std::string text = std::to_string(previous.Zone) + ":";
  if (word.find('/') == kNone) {
    text += std::to_string(previous.Net) + "/";
    if (word.starts_with('.')) text += std::to_string(previous.Node);
  }
  return text.append(word);
}

std::optional<AddressPattern> ParseNodePattern(AddressPattern pattern, std::string_view text, size_t slash) {
  const std::optional<uint16_t> node = NumberAfter(text, slash);
  if (!node) return std::nullopt;
  pattern.Address.Node = *node;

  const size_t dot = text.find('.', slash);
  pattern.PlainNode = dot == kNone;
  if (pattern.PlainNode || text.substr(dot).starts_with(".*")) {
    pattern.Type = RouteElementType::kNodeAndPoints;
    return pattern;
  }
  pattern.Type = RouteElementType::kExact;
  if (dot + 1 == text.size()) return pattern;
  const std::optional<uint16_t> point = NumberAfter(text, dot);
  if (!point) return std::nullopt;
  pattern.Address.Point = *point;
  return pattern;
}

}  // namespace

std::optional<AddressPattern> ParseAddressPattern(std::string_view word, const NetAddress& previous) {
  AddressPattern pattern;
  if (word == "*") return pattern;

  const std::string completed = CompleteAbbreviation(word, previous);
  const std::string_view text = completed;
  const size_t colon = text.find(':');
  pattern.Address.Zone = LeadingNumber(text.substr(0, colon)).value_or(0);
  if (pattern.Address.Zone == 0) return std::nullopt;
  if (text.substr(colon) == ":*" && text.find_first_not_of("0123456789") == colon) {
    pattern.Type = RouteElementType::kZone;
    return pattern;
  }

  pattern.Address.Net = NumberAfter(text, colon).value_or(0);
  const size_t slash = text.find('/', colon);
  if (pattern.Address.Net == 0 || slash == kNone) return std::nullopt;
  if (text.ends_with("/*")) {
    pattern.Type = RouteElementType::kNet;
    return pattern;
  }
  return ParseNodePattern(pattern, text, slash);
}

}  // namespace qx
