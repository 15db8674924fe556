#include "line/nodelist/node_lookup.h"

#include <algorithm>
#include <array>

#include "foundation/process/program.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_cursor.h"
#include "line/nodelist/nodelist_database.h"
#include "line/nodelist/phone_cost.h"
#include "startup/config/system_setup.h"
#include "startup/identity.h"

namespace qx {
namespace {

// How much of a line, and of each of its fields, is read.
constexpr size_t kMaxLine = 256;
constexpr size_t kMaxListedName = 29;
constexpr size_t kMaxListedLocation = 39;
constexpr size_t kMaxListedSysop = 35;
constexpr size_t kMaxListedPhone = 39;

// What would make a dial command do more than dial: line ends, control-character names, a return to command mode,
// and macros.
constexpr CharSet kModemEscapes = kControlChars | "|<;$\x7F";

// The part of a nodelist line that begins with the system name.
class ListedLine {
 public:
  // None when the list is not open or ends before that position.
  static std::optional<ListedLine> Read(NodeDataRef reference);

  // Takes the system name, the location and the sysop.
  void TakeNames(NodeRecord& node);
  // Takes the phone number, the speed and the flags; returns the flags as they are written, in upper case.
  std::string TakeDialFields(NodeRecord& node);

 private:
  ListedLine(std::string_view text, char source) : rest_(text), source_(source) {}

  std::string TakeField();
  std::string TakeName(size_t length) { return TrimText(ReplaceChar(CutText(TakeField(), length), '_', ' ')); }

  std::string rest_;
  char source_;
};

std::optional<ListedLine> ListedLine::Read(NodeDataRef reference) {
  const auto read = [&](KesFile& list, char source) -> std::optional<ListedLine> {
    std::array<uint8_t, kMaxLine> buffer{};
    if (!list.IsOpen() || KesFileSeek(list, reference.Position) < 0) return std::nullopt;
    const int64_t count = KesFileRead(list, buffer);
    if (count <= 0) return std::nullopt;
    const std::string_view text = AsText(buffer).substr(0, static_cast<size_t>(count));
    return ListedLine(text.substr(0, text.find_first_of("\r\n\x1A")), source);
  };
  switch (reference.Source) {
    case NodeSource::kRawNodelist:
      return read(g_nodelist_database.RawNodelist, kSourceRawNodelist);
    case NodeSource::kPrivateList:
      return read(g_nodelist_database.PrivateList, kSourcePrivateList);
    case NodeSource::kPointList:
      return read(g_nodelist_database.PointList, kSourcePointList);
    default:
      return std::nullopt;
  }
}

std::string ListedLine::TakeField() {
  const size_t comma = rest_.find(',');
  std::string field = rest_.substr(0, comma);
  rest_.erase(0, comma == std::string::npos ? comma : comma + 1);
  return field;
}

void ListedLine::TakeNames(NodeRecord& node) {
  node.Source = source_;
  node.SystemName = TakeName(kMaxListedName);
  node.Location = TakeName(kMaxListedLocation);
  node.Sysop = TakeName(kMaxListedSysop);
}

uint8_t SpeedCodeOf(std::string_view text) {
  constexpr uint8_t kLastCode = 21;
  constexpr uint8_t kDefaultCode = 6;
  const std::optional<int32_t> bps = ParseInteger(text);
  for (uint8_t code = 1; code <= kLastCode; ++code) {
    if (bps == NodelistSpeedToBps(code)) return code;
  }
  return kDefaultCode;
}

std::string ListedLine::TakeDialFields(NodeRecord& node) {
  node.Phone = TrimText(CutText(TakeField(), kMaxListedPhone));
  // Anyone in the network can write into the raw nodelist; the other sources are the operator's own.
  if (source_ == kSourceRawNodelist && g_program.IsMailer() && !NoCharInSet(node.Phone, kModemEscapes)) {
    node.Phone = kUnpublishedPhone;
  }

  rest_.erase(std::ranges::find_if(rest_, [](char c) { return kBlankAndControls.Has(c); }), rest_.end());
  node.SpeedCode = SpeedCodeOf(TakeField());
  std::string flags = UpperCaseStr(rest_);
  node.FlagBits = ParseNodeFlags(flags);
  return flags;
}

std::optional<NodeRecord> ReadInternalRecord(NodeDataRef reference) {
  TaDataFile& records = g_nodelist_database.InternalDatabase;
  if (!records.IsOpen()) return std::nullopt;
  return records.TaGetRec<NodeRecord>(static_cast<int32_t>(reference.Position));
}

void PricePhone(NodeRecord& node, PhoneLookup lookup) {
  const PricedPhone priced =
      LookupPhoneCost(node.Phone, lookup == PhoneLookup::kTranslated ? TranslatePhone::kYes : TranslatePhone::kNo);
  node.Phone = CutText(priced.Phone, NodeRecord::kMaxPhone);
  node.Cost = priced.Cost;
}

std::optional<NodeRecord> ReadInternalEntry(const NodelistEntry& entry, PhoneLookup lookup) {
  std::optional<NodeRecord> node = ReadInternalRecord(entry.Reference);
  if (!node || node->Address != entry.Key.Address) return std::nullopt;
  if (lookup != PhoneLookup::kAsListed && !StartsWithIgnoreCase(node->Phone, "-u") && !IsZeroNumber(node->Phone)) {
    const uint16_t stored_cost = node->Cost;
    PricePhone(*node, lookup);
    if (stored_cost != kCostFromPhoneTable) node->Cost = stored_cost;
  }
  g_nodelist.NodeFlagText = NodeFlagsToText(node->FlagBits);
  return node;
}

bool IsDialable(std::string_view phone) {
  return !phone.empty() && phone.front() != '-' && !StartsWithIgnoreCase(phone.substr(1), "u") && !IsZeroNumber(phone);
}

std::optional<NodeRecord> ReadTextEntry(const NodelistEntry& entry, PhoneLookup lookup) {
  std::optional<ListedLine> line = ListedLine::Read(entry.Reference);
  if (!line) return std::nullopt;

  const NodelistKey& key = entry.Key;
  NodeRecord node{.Type = key.Type, .Address = key.Address, .BossNet = key.BossNet, .BossNode = key.BossNode};
  const bool point = node.IsPoint();
  if (point || key.Type == NodeType::kHub) {
    node.BossNet = key.Address.Net;
    node.BossNode = point ? key.Address.Node : 0;
  }
  line->TakeNames(node);
  if (const std::string flags = line->TakeDialFields(node); !flags.empty()) g_nodelist.NodeFlagText = ',' + flags + ',';
  if (lookup != PhoneLookup::kAsListed && IsDialable(node.Phone)) PricePhone(node, lookup);
  return node;
}

}  // namespace

std::optional<ListedNode> LookupNode(NetAddress address, PhoneLookup phone) {
  if (address.Zone == 0) address.Zone = g_system.MainAddress().Zone;
  const std::optional<NodelistEntry> entry = NodelistCursor().Search(address);
  if (!entry || entry->Key.Address != address) return std::nullopt;

  g_nodelist.NodeFlagText.clear();
  std::optional<NodeRecord> node = entry->Reference.Source == NodeSource::kInternalDatabase
                                       ? ReadInternalEntry(*entry, phone)
                                       : ReadTextEntry(*entry, phone);
  if (!node) return std::nullopt;
  return ListedNode{std::move(*node), entry->Key, entry->Reference};
}

std::optional<NodeRecord> ReadNodeByReference(NodeDataRef reference, const NetAddress& address) {
  if (reference.Source == NodeSource::kInternalDatabase) return ReadInternalRecord(reference);
  std::optional<ListedLine> line = ListedLine::Read(reference);
  if (!line) return std::nullopt;
  NodeRecord node{.Address = address};
  line->TakeNames(node);
  return node;
}

}  // namespace qx
