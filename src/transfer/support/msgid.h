// Domains and serial numbers for the addresses and messages that the mailer itself writes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/net_address.h"

namespace qx {

// "@" and the domain of the zone; empty when it has none. The domain of zones 1 to 6 is built in.
std::string ZoneDomainSuffix(uint16_t zone);

// "^AMSGID: ", the address with its domain and a new serial number; without a carriage return.
std::string MakeMsgIdKludge(const NetAddress& address);

}  // namespace qx
