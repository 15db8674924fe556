// Names for the remote's mail program and for the handshake of a session.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/status/call_state.h"

namespace qx {

// This program's code in packets and handshakes: the published list's "no code allocated".
inline constexpr uint8_t kOwnProductCode = 0xFE;

// The log line "~ Using: <program> <version>". The code and version become the session's RemoteMailerText unless the
// remote has already named its program.
std::string RemoteProductName(uint16_t code, uint16_t major, uint16_t minor);

// "EMSI", "FTS-6/ZedZap" and so on; empty for kNone.
std::string_view SessionTypeName(SessionType type);

}  // namespace qx
