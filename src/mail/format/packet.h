// A mail packet (*.PKT): a PacketHeader, packed messages, and a zero word in the place of the next message's type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "mail/format/stored_message.h"

namespace qx {

inline constexpr uint16_t kPacketType = 2;
inline constexpr uint16_t kPackedMsgType = 2;

// The type 2+ header of FSC-0048.
struct PacketHeader {
  static constexpr size_t kSize = 58;
  static constexpr size_t kPasswordSize = 8;
  static constexpr uint16_t kCapabilityType2Plus = 0x0001;
  static constexpr uint16_t kCapabilityType2PlusSwapped = 0x0100;

  Bytes Encode() const;
  static PacketHeader Decode(ByteSpan bytes);

  uint16_t OrigNode = 0;
  uint16_t DestNode = 0;
  uint16_t Year = 0;
  uint16_t Month = 0;  // 0 is January
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Baud = 0;
  uint16_t PacketType = kPacketType;
  uint16_t OrigNet = 0;
  uint16_t DestNet = 0;
  uint8_t ProductCodeLow = 0;
  uint8_t RevisionMajor = 0;
  std::string Password;
  uint16_t OrigZoneQ = 0;
  uint16_t DestZoneQ = 0;
  uint16_t AuxNet = 0;
  uint16_t CapabilityCopy = 0;
  uint8_t ProductCodeHigh = 0;
  uint8_t RevisionMinor = 0;
  uint16_t CapabilityWord = 0;
  uint16_t OrigZone = 0;
  uint16_t DestZone = 0;
  uint16_t OrigPoint = 0;
  uint16_t DestPoint = 0;
  uint32_t ProductData = 0;
};

// The header of a packet that this program writes at `time`. Only the first eight characters of the password travel.
PacketHeader MakePacketHeader(const NetAddress& origin, const NetAddress& destination, std::string_view password,
                              const DateTimeRec& time);

// The start of a packed message. The date text, the recipient, the sender, the subject and the text follow, each
// ended by a NUL; the first four must fit the fields of a StoredMsgHeader with it.
struct PackedMsgHeader {
  static constexpr size_t kSize = 14;

  Bytes Encode() const;
  static PackedMsgHeader Decode(ByteSpan bytes);

  uint16_t Type = kPackedMsgType;
  uint16_t OrigNode = 0;
  uint16_t DestNode = 0;
  uint16_t OrigNet = 0;
  uint16_t DestNet = 0;
  Flags<MsgAttribute> Attribute;
  uint16_t Cost = 0;
};

// The packed header under which a stored message goes on the line: KillSent is added, and the attributes that
// describe the message's state on this system are left out.
PackedMsgHeader MakePackedMsgHeader(const StoredMsgHeader& stored);

// What the unpacker keeps of a received attribute word.
Flags<MsgAttribute> ReceivedAttribute(Flags<MsgAttribute> packed);

}  // namespace qx
