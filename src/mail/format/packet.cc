/*
 * Converts the headers of packets and packed messages between structures and bytes, and fills them
 * in for outgoing mail. Each Encode and its Decode must go through the fields in the same order,
 * as nothing in the bytes marks where a field begins. The attribute word is filtered in both
 * directions with one shared mask, so that a message does not bring along its state on another
 * system.
 */
#include "mail/format/packet.h"

#include "foundation/process/program.h"
#include "foundation/status/product_names.h"

namespace qx {
namespace {

// These describe a message's state on one system, and mean nothing to the next.
constexpr Flags<MsgAttribute> kStateAttributes = MsgAttribute::kReceived | MsgAttribute::kSent |
                                                 MsgAttribute::kInTransit | MsgAttribute::kOrphan |
                                                 MsgAttribute::kLocal | MsgAttribute::kUnused;

}  // namespace

// The parts add up to kSize: 24 bytes of words, 2 single bytes, 8 of password, 8 of words, 2
// single bytes, 10 of words and 4 of product data make 58.
Bytes PacketHeader::Encode() const {
  ByteWriter out(kSize);
  for (const uint16_t word :
       {OrigNode, DestNode, Year, Month, Day, Hour, Minute, Second, Baud, PacketType, OrigNet, DestNet}) {
    out.U16(word);
  }
  out.U8(ProductCodeLow);
  out.U8(RevisionMajor);
  // Padded to its full width even when short or empty, or all the fields behind it would move.
  out.Padded(Password, kPasswordSize);
  for (const uint16_t word : {OrigZoneQ, DestZoneQ, AuxNet, CapabilityCopy}) out.U16(word);
  out.U8(ProductCodeHigh);
  out.U8(RevisionMinor);
  for (const uint16_t word : {CapabilityWord, OrigZone, DestZone, OrigPoint, DestPoint}) out.U16(word);
  out.U32(ProductData);
  return out.Take();
}

PacketHeader PacketHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  // Braced initializers are evaluated from left to right, so each read takes the next field. The
  // order must stay that of the layout.
  return {.OrigNode = in.U16(),
          .DestNode = in.U16(),
          .Year = in.U16(),
          .Month = in.U16(),
          .Day = in.U16(),
          .Hour = in.U16(),
          .Minute = in.U16(),
          .Second = in.U16(),
          .Baud = in.U16(),
          .PacketType = in.U16(),
          .OrigNet = in.U16(),
          .DestNet = in.U16(),
          .ProductCodeLow = in.U8(),
          .RevisionMajor = in.U8(),
          .Password = in.Asciiz(kPasswordSize),
          .OrigZoneQ = in.U16(),
          .DestZoneQ = in.U16(),
          .AuxNet = in.U16(),
          .CapabilityCopy = in.U16(),
          .ProductCodeHigh = in.U8(),
          .RevisionMinor = in.U8(),
          .CapabilityWord = in.U16(),
          .OrigZone = in.U16(),
          .DestZone = in.U16(),
          .OrigPoint = in.U16(),
          .DestPoint = in.U16(),
          .ProductData = in.U32()};
}

PacketHeader MakePacketHeader(const NetAddress& origin, const NetAddress& destination, std::string_view password,
                              const DateTimeRec& time) {
  // Month is counted from 0 here, so March goes from 3 to 2. Zones are written to both pairs of
  // zone fields. CapabilityCopy holds the capability word with its bytes swapped, 0x0100 for
  // 0x0001, by which a reader can tell a type 2+ header. Fields not named, such as Baud, keep
  // their defaults, and PacketType is thus kPacketType.
  return {.OrigNode = origin.Node,
          .DestNode = destination.Node,
          .Year = static_cast<uint16_t>(time.Year),
          .Month = static_cast<uint16_t>(time.Month - 1),
          .Day = static_cast<uint16_t>(time.Day),
          .Hour = static_cast<uint16_t>(time.Hour),
          .Minute = static_cast<uint16_t>(time.Min),
          .Second = static_cast<uint16_t>(time.Sec),
          .OrigNet = origin.Net,
          .DestNet = destination.Net,
          .ProductCodeLow = kOwnProductCode,
          .RevisionMajor = kVersionMajor,
          .Password = std::string(password.substr(0, PacketHeader::kPasswordSize)),
          .OrigZoneQ = origin.Zone,
          .DestZoneQ = destination.Zone,
          .CapabilityCopy = PacketHeader::kCapabilityType2PlusSwapped,
          .RevisionMinor = kVersionMinor,
          .CapabilityWord = PacketHeader::kCapabilityType2Plus,
          .OrigZone = origin.Zone,
          .DestZone = destination.Zone,
          .OrigPoint = origin.Point,
          .DestPoint = destination.Point};
}

// Seven words make the 14 bytes of kSize.
Bytes PackedMsgHeader::Encode() const {
  ByteWriter out(kSize);
  for (const uint16_t word : {Type, OrigNode, DestNode, OrigNet, DestNet, Attribute.bits(), Cost}) out.U16(word);
  return out.Take();
}

PackedMsgHeader PackedMsgHeader::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  // Here too the order of the initializers is the order of reading.
  return {.Type = in.U16(),
          .OrigNode = in.U16(),
          .DestNode = in.U16(),
          .OrigNet = in.U16(),
          .DestNet = in.U16(),
          .Attribute = Flags<MsgAttribute>::FromBits(in.U16()),
          .Cost = in.U16()};
}

// Private, sent and local, 0x0109, becomes 0x0081: the last two are taken out and KillSent is
// added. Type keeps its default, kPackedMsgType.
PackedMsgHeader MakePackedMsgHeader(const StoredMsgHeader& stored) {
  return {.OrigNode = stored.OrigNode,
          .DestNode = stored.DestNode,
          .OrigNet = stored.OrigNet,
          .DestNet = stored.DestNet,
          .Attribute = stored.Attribute.Without(kStateAttributes) | MsgAttribute::kKillSent,
          .Cost = stored.Cost};
}

// Hold is dropped here too, although MakePackedMsgHeader lets it through, while KillSent stays:
// 0x0381 becomes 0x0081.
Flags<MsgAttribute> ReceivedAttribute(Flags<MsgAttribute> packed) {
  return packed.Without(kStateAttributes | MsgAttribute::kHoldForPickup);
}

}  // namespace qx
