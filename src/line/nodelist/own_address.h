#pragma once

#include <cstdint>

#include "foundation/text/net_address.h"

namespace qx {

// The own address that this system presents: the main address until SelectAkaForRemote chooses another.
struct AkaChoice {
  NetAddress ChosenAka;
};
// Written by: line/nodelist, mail/events, programs/qx2.
inline AkaChoice g_aka;

// Chooses the own address for a remote in that zone and net: by the zone rules, else with the option AkaByZone the
// first one in the remote's zone, else the main address. Sets ChosenAka and returns its index in the AkaTable.
int SelectAkaForRemote(uint16_t zone, uint16_t net);

enum class ZoneMatch {
  kExact,
  kWildcard,  // Zone 0 matches any zone.
};

bool IsOwnAka(const NetAddress& address, ZoneMatch match = ZoneMatch::kExact);

}  // namespace qx
