/*
 * Builds the MSGID line from an address, the domain of its zone and a serial number.
 */
#include "transfer/support/msgid.h"

#include "foundation/text/ascii.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr uint16_t kLastBuiltInZone = 6;
constexpr std::string_view kBuiltInDomain = "fidonet";
constexpr int kSerialDayShift = 23;

std::string ZoneDomain(uint16_t zone) {
  if (zone == 0) return {};
  if (zone <= kLastBuiltInZone) return std::string(kBuiltInDomain);
  for (const ZoneDomainEntry& entry : g_system.ZoneDomainTable) {
    // An entry with an empty domain is passed over, so a later one for the same zone can still
    // serve.
    if (entry.Zone == zone && !entry.Domain.empty()) return TrimBlanks(entry.Domain);
  }
  return {};
}

uint32_t NextSerial() {
  static auto counter = static_cast<uint32_t>(MillisecondsToday());
  // The counter is seeded once and goes up by one with each call.
  return static_cast<uint32_t>(SnapshotNow().DayIndex) << kSerialDayShift | counter++;
}

}  // namespace

std::string ZoneDomainSuffix(uint16_t zone) {
  const std::string domain = ZoneDomain(zone);
  return domain.empty() ? domain : '@' + domain;
}

std::string MakeMsgIdKludge(const NetAddress& address) {
  // The parentheses make a std::string of the right operand first; a character added to a bare
  // literal would only move a pointer.
  return ascii::kSoh + ("MSGID: " + AddressToText(address)) + ZoneDomainSuffix(address.Zone) + ' ' +
         LowerCaseStr(LongToHex(NextSerial()));
}

}  // namespace qx
