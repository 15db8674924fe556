/*
 * Builds the kludge lines that carry zones and points, and turns a keyword of a FLAGS line into
 * its bit.
 */
#include "mail/format/kludges.h"

#include <algorithm>
#include <array>

namespace qx {
namespace {

// In the order of the bits of KludgeFlag.
constexpr auto kKeywords = std::to_array<std::string_view>(
    {"PVT", "HLD", "CRA", "IMM", "XMA", "K/S", "A/S", "DIR", "ZON", "HUB", "HIR", "COV", "SIG", "LET", "FIL", "FRQ",
     "SNT", "RCV", "KFS", "TFS", "LOK", "RRQ", "CFM", "FAX", "FPU", "TFA", "NPD", "PGM", "HCC", "RFC", "DNP"});

// Point 0 gives an empty string, so the result can be appended untested.
std::string MakePointLine(std::string_view prefix, uint16_t point) {
  return point == 0 ? "" : std::string(prefix) + std::to_string(point) + "\r";
}

}  // namespace

std::optional<KludgeFlag> FlagsKludgeKeyword(std::string_view word) {
  const auto* found = std::ranges::find(kKeywords, word);
  if (found == kKeywords.end()) return std::nullopt;
  // The position is the bit number: "IMM" stands at index 3 and gives 1 << 3, which is kImm.
  return static_cast<KludgeFlag>(1U << (found - kKeywords.begin()));
}

// The destination comes first; Boss() drops the points.
std::string MakeIntlLine(const NetAddress& destination, const NetAddress& origin) {
  return std::string(kIntlPrefix) + AddressToText(destination.Boss()) + " " + AddressToText(origin.Boss()) + "\r";
}

std::string MakeFmptLine(const NetAddress& origin) { return MakePointLine(kFmptPrefix, origin.Point); }

std::string MakeToptLine(const NetAddress& destination) { return MakePointLine(kToptPrefix, destination.Point); }

}  // namespace qx
