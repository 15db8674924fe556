#include "mail/store/outbound_msg_entry.h"

namespace qx {
namespace {

constexpr uint32_t kLockedBit = 0x80000000;  // stored in the message number
constexpr size_t kReservedSize = 2;

}  // namespace

Bytes OutboundMsgEntry::Encode() const {
  ByteWriter out(kSize);
  Destination.Encode(out);
  RouteTo.Encode(out);
  out.U32(RouteFlags.bits());
  out.U16(HeaderCrc);
  out.Zeros(kReservedSize);
  Origin.Encode(out);
  out.U16(Attribute.bits());
  out.U32(Locked ? Number | kLockedBit : Number);
  out.U32(KludgeFlags.bits());
  return out.Take();
}

OutboundMsgEntry OutboundMsgEntry::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  OutboundMsgEntry entry;
  entry.Destination = NetAddress::Decode(in);
  entry.RouteTo = NetAddress::Decode(in);
  entry.RouteFlags = Flags<RouteFlag>::FromBits(in.U32());
  entry.HeaderCrc = in.U16();
  in.Skip(kReservedSize);
  entry.Origin = NetAddress::Decode(in);
  entry.Attribute = Flags<MsgAttribute>::FromBits(in.U16());
  const uint32_t number = in.U32();
  entry.Number = number & ~kLockedBit;
  entry.Locked = (number & kLockedBit) != 0;
  entry.KludgeFlags = Flags<KludgeFlag>::FromBits(in.U32());
  return entry;
}

}  // namespace qx
