// An FTS-1 session has no handshake: the remote is known only by the header of the first mail packet that it sends.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/bytes.h"
#include "foundation/text/net_address.h"

namespace qx {

// What a packet header of type 2, 2+ or 2.2 says about its sender.
struct PacketOrigin {
  // Takes any bytes.
  static PacketOrigin Decode(ByteSpan packet_header);

  NetAddress Address;  // zone and point are 0 in a plain type 2 header
  std::string Domain;  // only type 2.2 has one; without "@" or control characters
  std::string Password;
  uint16_t ProductCode = 0;
  uint16_t MajorVersion = 0;
  uint16_t MinorVersion = 0;
};

// For g_identify_caller_hook, with the bit rate of the line that the packet came on. Settles the caller's address and
// identity and, on either side, the password. False refuses the remote, with the reason logged. The session window
// must be open.
bool IdentifyRemoteFromPacket(ByteSpan packet_header, int bit_rate);

}  // namespace qx
