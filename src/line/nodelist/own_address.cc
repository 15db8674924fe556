/*
 * Chooses which of the system's own addresses to present to a remote, and tells whether an address
 * is one of them. Both work on the AkaTable of the system setup; the choice is also left in g_aka.
 */
#include "line/nodelist/own_address.h"

#include <algorithm>

#include "startup/config/mailer_setup.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

size_t FindAkaForRemote(uint16_t zone, uint16_t net) {
  const auto& akas = g_system.AkaTable;
  for (const AkaZoneRule& rule : g_system.AkaZoneRules) {
    // A rule with net 0 covers its whole zone, and one with zone 0 is unused. The first rule that
    // applies and leads to a filled table entry wins.
    const bool applies = rule.Zone != 0 && rule.Zone == zone && (rule.Net == 0 || rule.Net == net);
    if (applies && rule.AkaIndex < akas.size() && akas[rule.AkaIndex].Zone != 0) return rule.AkaIndex;
  }

  const NetAddress& main = g_system.MainAddress();
  if (zone != 0 && zone != main.Zone && g_mailer.Has(MailerOption::kAkaByZone)) {
    const auto* in_zone = std::ranges::find(akas, zone, &NetAddress::Zone);
    if (in_zone != akas.end()) return static_cast<size_t>(in_zone - akas.begin());
  }

  // Where the main address is listed more than once, its last entry stands for it.
  size_t index = akas.size() - 1;
  while (index > 0 && (main.Zone == 0 || akas[index] != main)) --index;
  // The index is 0 also when the main address has no zone or is not in the table.
  return index;
}

}  // namespace

int SelectAkaForRemote(uint16_t zone, uint16_t net) {
  const size_t index = FindAkaForRemote(zone, net);
  g_aka.ChosenAka = g_system.AkaTable[index];
  return static_cast<int>(index);
}

bool IsOwnAka(const NetAddress& address, ZoneMatch match) {
  const bool any_zone = match == ZoneMatch::kWildcard && address.Zone == 0;
  return std::ranges::any_of(g_system.AkaTable, [&](const NetAddress& own) {
    // Entries with net 0 are passed over, so an empty one does not match an empty address.
    return own.Net != 0 && own.Net == address.Net && own.Node == address.Node && own.Point == address.Point &&
           (any_zone || own.Zone == address.Zone);
  });
}

}  // namespace qx
