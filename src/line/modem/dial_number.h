// From a phone number to the pieces of a dial command. The nodelist manager links this too, so it uses no port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The pieces in the order in which they are dialled.
struct DialParts {
  // The configured prefix of every number.
  std::string DialPrefix;
  // The configured alternative prefix that the number began with. It may hold a card number and is never shown.
  std::string MatchedPrefix;
  std::string Phone;
  std::string Suffix;

  // All four pieces, for the modem.
  std::string Dialled() const { return DialPrefix + MatchedPrefix + Phone + Suffix; }
  // The same for the screen, with "<hidden>" for the matched prefix.
  std::string Shown() const { return DialPrefix + (MatchedPrefix.empty() ? "" : "<hidden>") + Phone + Suffix; }
};

// Whether what follows the first "/" of a number becomes the suffix.
enum class SplitSuffix : uint8_t { kNo, kYes };
DialParts SplitPhoneNumber(std::string_view phone, SplitSuffix split);

// `phone` without dashes under NODASH, with its digits shifted when the nodelist database asks for that, and with "|"
// as a carriage return.
std::string PrepareDialNumber(std::string_view phone);

// The same for every piece.
DialParts PrepareDialParts(DialParts parts);

// Splits `phone`, appends the configured dial suffix and prepares every piece.
DialParts PrepareDialPhone(std::string_view phone);

}  // namespace qx
