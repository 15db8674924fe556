#pragma once

#include <cstdint>

#include "foundation/text/net_address.h"
#include "mail/format/kludges.h"
#include "mail/format/stored_message.h"
#include "platform/flags.h"

namespace qx {

// What routing has decided about a message, and how far it has come.
enum class RouteFlag : uint32_t {
  kQualified = 0x1,            // the route-to system may be called in this event
  kForwardAllowed = 0x2,       // in-transit mail may be passed on
  kRouteToGiven = 0x4,         // a ROUTE-TO statement chose the route-to address
  kNoRoute = 0x8,              // deliver to the destination itself where it can be called
  kHold = 0x10,                // wait for the system to call
  kPoll = 0x20,                // set on a poll when it is made
  kScriptCall = 0x40,          // a SCRIPT statement applies
  kDirect = 0x80,              // send to the route-to address as it stands
  kRouteFiles = 0x100,         // a ROUTE-FILES statement chose the route-to address
  kHubRoute = 0x200,           // default routing through the hub
  kHostRoute = 0x400,          // default routing through the net host
  kHeaderChanged = 0x1000000,  // the packer found another header in the file and did not send it
  kServerRequest = 0x2000000,  // a message for the remote request processor
  kQueueItem = 0x4000000,      // stands for the static-queue entries of a destination
  kInBundle = 0x10000000,      // has a record in a bundle
  kDeferred = 0x20000000,      // not to be sent in this event; can be picked up
  kDone = 0x40000000,          // nothing more to do; always the whole value
};
QX_FLAGS(RouteFlag);

// Static-queue destinations and polls have no file; their entries are numbered from here.
inline constexpr uint32_t kFirstPseudoNumber = 0x6000000;

// A message that may have to leave the system.
struct OutboundMsgEntry {
  static constexpr size_t kSize = 42;
  static constexpr size_t kHalfSize = kSize / 2;  // the info cache holds all first halves, then all second halves

  Bytes Encode() const;
  static OutboundMsgEntry Decode(ByteSpan bytes);

  bool IsPoll() const { return KludgeFlags.Has(KludgeFlag::kPoll); }

  NetAddress Destination;
  NetAddress RouteTo;  // the system through which the message leaves
  Flags<RouteFlag> RouteFlags;
  uint16_t HeaderCrc = 0;  // StoredMsgHeader::Crc when the entry was made
  NetAddress Origin;
  Flags<MsgAttribute> Attribute;
  uint32_t Number = 0;
  bool Locked = false;  // the file is read-only
  Flags<KludgeFlag> KludgeFlags;
};

}  // namespace qx
