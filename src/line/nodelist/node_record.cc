#include "line/nodelist/node_record.h"

#include <algorithm>
#include <array>

#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kMaxSystemName = 30;
constexpr size_t kMaxLocation = 40;
constexpr size_t kMaxSysop = 36;
constexpr size_t kMaxSource = 3;

constexpr auto kFlagTable = std::to_array<NodeFlagInfo>({
    {"CM", NodeFlag::kCm, "Accepts mail 24 hours/day"},
    {"MO", NodeFlag::kMo, "Mail only - no interactive access"},
    {"LO", NodeFlag::kLo, "Only accepts calls from listed systems"},
    {"MN", NodeFlag::kMn, "Does not accept compressed mail"},
    {"V32", NodeFlag::kV32, "ITU-T V.32"},
    {"V32B", NodeFlag::kV32b, "ITU-T V.32bis"},
    {"V42", NodeFlag::kV42, "ITU-T V.42/LAPM error correction"},
    {"V42B", NodeFlag::kV42b, "ITU-T V.42bis data compression"},
    {"V34", NodeFlag::kV34, "ITU-T V.34"},
    {"ZYX", NodeFlag::kZyx, "ZyXEL proprietary protocol"},
    {"HST", NodeFlag::kHst, "USR/HST proprietary protocol"},
    {"FAX", NodeFlag::kFax, "Supports inbound fax transmissions"},
    {"X2C", NodeFlag::kX2c, "Support for USR X2 client protocol"},
    {"X2S", NodeFlag::kX2s, "Support for USR X2 server protocol"},
    {"XA", NodeFlag::kXa, "FREQ: All types supported (QX)"},
    {"XB", NodeFlag::kXb, "   \xC3\xC4 All except WaZOO UREQ"},
    {"XC", NodeFlag::kXc, "   \xC3\xC4 All except Bark  UREQ"},
    {"XP", NodeFlag::kXp, "   \xC3\xC4 Only Bark-style requests"},
    {"XR", NodeFlag::kXr, "   \xC3\xC4 No update requests"},
    {"XW", NodeFlag::kXw, "   \xC3\xC4 Only WaZOO-style file requests"},
    {"XX", NodeFlag::kXx, "   \xC0\xC4 No Bark-style requests"},
    {"X75", NodeFlag::kX75, "ITU-T X.75 SLP with 64 KBps B channel"},
    {"V110L", NodeFlag::kV110l, "ITU-T V.110 19200 async \"low\""},
    {"V110H", NodeFlag::kV110h, "ITU-T V.110 38400 async \"high\""},
    {"V120L", NodeFlag::kV120l, "ITU-T V.120 57600 async"},
    {"V120H", NodeFlag::kV120h, "ITU-T V.120 64000 async"},
});

Flags<NodeFlag> BitOfFlag(std::string_view name) {
  if (name == "H14" || name == "H16") return NodeFlag::kHst;
  if (name == "Z19") return NodeFlag::kZyx;
  const auto* known = std::ranges::find(kFlagTable, name, &NodeFlagInfo::Name);
  return known != kFlagTable.end() ? known->Bit : Flags<NodeFlag>();
}

}  // namespace

std::span<const NodeFlagInfo> NodelistFlagTable() { return kFlagTable; }

Flags<NodeFlag> ParseNodeFlags(std::string_view text) {
  Flags<NodeFlag> flags;
  for (const std::string& name : SplitFields(text, ',')) flags |= BitOfFlag(name);
  return flags;
}

std::string NodeFlagsToText(Flags<NodeFlag> flags) {
  std::string text;
  for (const NodeFlagInfo& flag : kFlagTable) {
    if (flags.Has(flag.Bit)) text.append(",").append(flag.Name);
  }
  return text.empty() ? text : text + ',';
}

bool IsZeroNumber(std::string_view phone) { return Contains(phone, '0') && AllCharsInSet(phone, "0-."); }

bool NodeRecord::IsUnpublished() const {
  return Type == NodeType::kPrivate || Phone.empty() || StartsWithIgnoreCase(Phone, "-u") || IsZeroNumber(Phone);
}

Bytes NodeRecord::Encode() const {
  ByteWriter out(kSize);
  out.I32(Status);
  out.U8(static_cast<uint8_t>(Type));
  for (const uint16_t word : {Address.Node, Address.Net, Address.Zone, Address.Point, BossNode, BossNet, Cost}) {
    out.U16(word);
  }
  out.U32(FlagBits.bits());
  out.U8(SpeedCode);
  out.Counted(SystemName, kMaxSystemName);
  out.Counted(Phone, kMaxPhone);
  out.Counted(Location, kMaxLocation);
  out.Counted(Sysop, kMaxSysop);
  out.Counted(Source, kMaxSource);
  return out.Take();
}

NodeRecord NodeRecord::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  NodeRecord node;
  node.Status = in.I32();
  node.Type = static_cast<NodeType>(in.U8());
  node.Address.Node = in.U16();
  node.Address.Net = in.U16();
  node.Address.Zone = in.U16();
  node.Address.Point = in.U16();
  node.BossNode = in.U16();
  node.BossNet = in.U16();
  node.Cost = in.U16();
  node.FlagBits = Flags<NodeFlag>::FromBits(in.U32());
  node.SpeedCode = in.U8();
  node.SystemName = in.Counted(kMaxSystemName);
  node.Phone = in.Counted(kMaxPhone);
  node.Location = in.Counted(kMaxLocation);
  node.Sysop = in.Counted(kMaxSysop);
  node.Source = in.Counted(kMaxSource);
  return node;
}

}  // namespace qx
