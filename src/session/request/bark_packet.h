// The packet with which BARK (FTS-0008) asks for one file: ACK, "name time [password]", ETX and the text's CRC-16.
#pragma once

#include <string>
#include <string_view>

#include "session/request/request_line.h"

namespace qx {

// `newer_than` is 0 for a plain request. Name and password are cut to what the protocol allows.
std::string EncodeBarkPacket(std::string_view name, UnixTime newer_than, std::string_view password);

// The request in the text between ACK and ETX, which may be any bytes. Control characters are dropped.
FileRequest ParseBarkText(std::string_view text);

}  // namespace qx
