// Whom a session is granted and what it may ask for, whichever handshake it uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"

namespace qx {

// The name of a caller that the nodelist does not know.
inline constexpr std::string_view kUnlistedName = "-Unlisted-";

// The log line for an address that no remote can have, being incomplete or ours; none for a good one.
std::optional<std::string> AddressComplaint(const NetAddress& address);

// The log line that refuses a caller none of whose addresses is listed; none when the configuration takes it.
std::optional<std::string> UnlistedRefusal();

// Marks the remote's addresses that the route file denies in this event. An unusable route file ends the program.
void ApplySessionDeny(std::string_view node_flags);

// Whether this session, at the connection's bit rate, may be served file requests now.
bool RequestsAllowedNow(int bit_rate);

// Whether this remote would be refused them at any time.
bool RequestsRefused();

// Whether the configured hours and days for requests contain the moment that many seconds from now.
bool RequestTimeWindowOpen(int32_t offset_seconds = 0);

// Points the receivers at the secure inbound directory in a password-protected session, else at the ordinary one.
void ChooseInboundDirectory();

}  // namespace qx
