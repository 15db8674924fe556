#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/text/bytes.h"
#include "foundation/text/net_address.h"
#include "platform/flags.h"

namespace qx {

// What the keyword of a nodelist line made of the entry.
enum class NodeType : uint8_t {
  kNode = 0,
  kZone = 1,
  kRegion = 2,
  kHost = 3,
  kHub = 4,
  kPrivate = 5,
  kHold = 6,
  kDown = 7,
  kPoint = 9,
  kBoss = 10,
  kRoute = 255,
};

// The nodelist flags that the system knows by name.
enum class NodeFlag : uint32_t {
  kCm = 0x1,
  kMo = 0x2,
  kLo = 0x4,
  kMn = 0x8,
  kV32 = 0x10,
  kV32b = 0x20,
  kV42 = 0x40,
  kV42b = 0x80,
  kV34 = 0x100,
  kZyx = 0x400,
  kHst = 0x800,
  kFax = 0x1000,
  kX2c = 0x2000,
  kX2s = 0x4000,
  kXa = 0x20000,
  kXb = 0x40000,
  kXc = 0x80000,
  kXp = 0x100000,
  kXr = 0x200000,
  kXw = 0x400000,
  kXx = 0x800000,
  kX75 = 0x1000000,
  kV110l = 0x2000000,
  kV110h = 0x4000000,
  kV120l = 0x8000000,
  kV120h = 0x10000000,
};
QX_FLAGS(NodeFlag);

struct NodeFlagInfo {
  std::string_view Name;
  NodeFlag Bit;
  std::string_view Description;
};

// Every NodeFlag, in the order in which flags are listed to the operator.
std::span<const NodeFlagInfo> NodelistFlagTable();

// The bits of the upper-case flag names in a comma-separated text. Unknown names are passed over.
Flags<NodeFlag> ParseNodeFlags(std::string_view text);

// The names of the set bits, framed by commas (",CM,XA,"); empty when none is set.
std::string NodeFlagsToText(Flags<NodeFlag> flags);

// The phone table has no price for the number.
inline constexpr uint16_t kUnknownCost = 0x8000;
// In a stored record: the phone table prices the call.
inline constexpr uint16_t kCostFromPhoneTable = 0xFFFE;

inline constexpr std::string_view kUnpublishedPhone = "-Unpublished-";

// Zeros alone, as in 000-0-0-0-0 or 0.0.0.0, are the nodelist's mark of a system that has no number to dial.
[[nodiscard]] bool IsZeroNumber(std::string_view phone);

// The characters of NodeRecord::Source.
inline constexpr char kSourceRawNodelist = '1';
inline constexpr char kSourcePrivateList = '2';
inline constexpr char kSourcePointList = '3';
inline constexpr char kSourcePhoneLine = '4';  // Follows one of the others.

// What the nodelist says about one address: the result of a lookup, and a record of QXNODE.QXA.
struct NodeRecord {
  static constexpr size_t kSize = 178;
  static constexpr size_t kMaxPhone = 40;

  int32_t Status = 0;  // 0 while the record is in use.
  NodeType Type = NodeType::kNode;
  NetAddress Address;
  uint16_t BossNet = 0;  // The system that routes for this one; of a host, its region.
  uint16_t BossNode = 0;
  uint16_t Cost = 0;
  Flags<NodeFlag> FlagBits;
  uint8_t SpeedCode = 0;  // See NodelistSpeedToBps.
  std::string SystemName;
  std::string Phone;  // Empty, beginning with "-", or zeros alone when the system cannot be dialled.
  std::string Location;
  std::string Sysop;
  std::string Source;

  [[nodiscard]] bool IsPoint() const { return Type == NodeType::kPoint || Address.Point != 0; }
  // Private, or without a phone number: none, "-Unpublished-" or the like, or zeros alone.
  [[nodiscard]] bool IsUnpublished() const;

  Bytes Encode() const;
  static NodeRecord Decode(ByteSpan bytes);
};

}  // namespace qx
