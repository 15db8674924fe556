#include "line/address/nodelist_browser.h"

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/sounds.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "startup/config/system_setup.h"
#include "toolkit/glyphs.h"

namespace qx {
namespace {

constexpr int kEmptyLevelSeconds = 10;
constexpr int kNumberWidth = 6;
constexpr int kNameWidth = 30;
// In place of the system name of a zone, net or node that has no entry of its own, only others below it.
constexpr std::string_view kLeadsOn = "\xC4\xC4>";

enum class BrowseLevel { kZones, kNets, kNodes, kPoints };

// One list of the browser: its level, and the zone, net or node whose members it holds.
struct Place {
  BrowseLevel Level = BrowseLevel::kZones;
  NetAddress Owner;

  Place Above() const { return {static_cast<BrowseLevel>(static_cast<int>(Level) - 1), Owner}; }
  Place Below(const NetAddress& member) const {
    return {static_cast<BrowseLevel>(static_cast<int>(Level) + 1), member};
  }
  std::string NetText() const { return std::to_string(Owner.Zone) + ':' + std::to_string(Owner.Net); }
};

struct NodelistBrowserItem {
  NetAddress Address;
  uint16_t Number = 0;  // The part of the address that the level lists.
  NodeType Type = NodeType::kNode;
  std::string SystemName;
  std::string Sysop;
};

// A number that is missing, 0 or too large ends the pattern as a "?" would.
Place ParseBrowsePattern(std::string_view pattern) {
  const auto take_number = [&pattern](char end, uint16_t& number) {
    const size_t length = pattern.find(end);
    if (length == std::string_view::npos) return false;
    const int32_t value = ParseInteger(pattern.substr(0, length)).value_or(0);
    if (value <= 0 || value > UINT16_MAX) return false;
    number = static_cast<uint16_t>(value);
    pattern.remove_prefix(length + 1);
    return true;
  };
  NetAddress owner;
  if (!take_number(':', owner.Zone)) return {BrowseLevel::kZones, owner};
  if (!take_number('/', owner.Net)) return {BrowseLevel::kNets, owner};
  if (!take_number('.', owner.Node)) return {BrowseLevel::kNodes, owner};
  return {BrowseLevel::kPoints, owner};
}

// `own_entry` tells whether the key is that of the listed address itself, and not of the first system below it.
NodelistBrowserItem MakeItem(const NodelistEntry& entry, const NetAddress& address, uint16_t number, bool own_entry) {
  const std::optional<NodeRecord> node = ReadNodeByReference(entry.Reference);
  if (!node) return {address, number, NodeType::kNode, std::string(kUnknownName), {}};
  if (!own_entry) return {address, number, NodeType::kNode, std::string(kLeadsOn), std::string(kUnknownName)};
  return {address, number, entry.Key.Type, CutText(node->SystemName, kNameWidth - 1), CutText(node->Sysop, kNameWidth)};
}

// A zone counts when its own net is listed.
std::vector<NodelistBrowserItem> CollectZones() {
  std::vector<NodelistBrowserItem> items;
  NodelistCursor cursor;
  uint16_t zone = 0;
  while (const std::optional<NodelistEntry> first = cursor.SkipZone(zone)) {
    zone = first->Key.Address.Zone;
    const std::optional<NodelistEntry> entry = cursor.Search({zone, zone});
    if (entry && entry->Key.Address.Zone == zone && entry->Key.Address.Net == zone) {
      items.push_back(MakeItem(*entry, {zone, zone}, zone, entry->Key.Type == NodeType::kZone));
    }
  }
  return items;
}

std::vector<NodelistBrowserItem> CollectNets(uint16_t zone) {
  std::vector<NodelistBrowserItem> items;
  NodelistCursor cursor;
  for (auto entry = cursor.SkipNet({zone, 0}); entry && entry->Key.Address.Zone == zone;
       entry = cursor.SkipNet(entry->Key.Address)) {
    const uint16_t net = entry->Key.Address.Net;
    const NodeType type = entry->Key.Type;
    const bool coordinator = type == NodeType::kZone || type == NodeType::kRegion || type == NodeType::kHost;
    items.push_back(MakeItem(*entry, {zone, net}, net, coordinator));
  }
  return items;
}

// A node that is known only by its points shows when it comes first, so that a net with entries is never empty.
std::vector<NodelistBrowserItem> CollectNodes(uint16_t zone, uint16_t net) {
  std::vector<NodelistBrowserItem> items;
  NodelistCursor cursor;
  for (auto entry = cursor.Search({zone, net}); entry; entry = cursor.SkipNode(entry->Key.Address)) {
    const NetAddress& address = entry->Key.Address;
    if (address.Zone != zone || address.Net != net) break;
    if (address.Point != 0 && !items.empty()) continue;
    items.push_back(MakeItem(*entry, address.Boss(), address.Node, entry->Key.Type != NodeType::kPoint));
  }
  return items;
}

std::vector<NodelistBrowserItem> CollectPoints(const NetAddress& boss) {
  std::vector<NodelistBrowserItem> items;
  NodelistCursor cursor;
  for (auto entry = cursor.Search({boss.Zone, boss.Net, boss.Node, 1}); entry && entry->Key.Address.Boss() == boss;
       entry = cursor.Next()) {
    const NetAddress& address = entry->Key.Address;
    items.push_back(MakeItem(*entry, address, address.Point, entry->Key.Type == NodeType::kPoint));
  }
  return items;
}

std::vector<NodelistBrowserItem> CollectItems(const Place& place) {
  const std::unique_ptr<Window> popup = OpenPopupMessage("Working..", "Nodelist Browser");
  if (place.Level == BrowseLevel::kZones) return CollectZones();
  if (place.Level == BrowseLevel::kNets) return CollectNets(place.Owner.Zone);
  if (place.Level == BrowseLevel::kNodes) return CollectNodes(place.Owner.Zone, place.Owner.Net);
  return CollectPoints(place.Owner);
}

void ReportEmpty(const Place& place) {
  if (place.Level == BrowseLevel::kZones) {
    ShowMessageBox("No zones found in index", KesErrorCode::kNone, MessageKind::kError);
  } else if (place.Level == BrowseLevel::kNets) {
    PopupMessage("No nets found", "Zone " + std::to_string(place.Owner.Zone), {}, kEmptyLevelSeconds);
  } else if (place.Level == BrowseLevel::kNodes) {
    PopupMessage("No nodes found", "Net " + place.NetText(), {}, kEmptyLevelSeconds);
  } else {
    PopupMessage("No points found", "Node " + AddressToText(place.Owner), {}, kEmptyLevelSeconds);
  }
}

std::string TitleOf(const Place& place) {
  if (place.Level == BrowseLevel::kZones) return "Zones";
  if (place.Level == BrowseLevel::kNets) return "Nets in zone " + std::to_string(place.Owner.Zone);
  if (place.Level == BrowseLevel::kNodes) return "Nodes in net " + place.NetText();
  return "Points of " + AddressToText(place.Owner);
}

std::string ArrowHelp(BrowseLevel level) {
  const auto hint = [](char arrow, std::string_view target) {
    return "  " + KeyHelpLine({{std::string{' ', arrow, ' '}, target}});
  };
  if (level == BrowseLevel::kZones) return hint(glyph::kRightArrow, "Nets");
  if (level == BrowseLevel::kNets) return hint(glyph::kLeftArrow, "Zones") + hint(glyph::kRightArrow, "Nodes");
  if (level == BrowseLevel::kNodes) return hint(glyph::kLeftArrow, "Nets") + hint(glyph::kRightArrow, "Points");
  return hint(glyph::kLeftArrow, "Nodes");
}

class NodelistBrowserList : public BrowserList {
 public:
  NodelistBrowserList(const Place& place, std::vector<NodelistBrowserItem> items, const BrowseOptions& options)
      : BrowserList(static_cast<int>(items.size()), TitleOf(place), options, ArrowHelp(place.Level)),
        items_(std::move(items)) {}

  const NetAddress& Current() const { return At(Choice()).Address; }

  void MoveTo(const NetAddress& address) {
    const auto item = std::ranges::find(items_, address, &NodelistBrowserItem::Address);
    if (item != items_.end()) SetChoice(static_cast<int>(item - items_.begin()));
  }

 private:
  const NodelistBrowserItem& At(int item) const { return items_[static_cast<size_t>(item)]; }

  PickItem Item(int item) const override {
    const NodelistBrowserItem& entry = At(item);
    return {' ' + PadRight(SearchNumber(item), kNumberWidth) + PadRight(entry.Sysop, kNameWidth) +
            PadRight(entry.SystemName, kNameWidth) + NodeTypeLabel(entry.Type)};
  }

  std::string SearchName(int item) const override {
    const std::string& sysop = At(item).Sysop;
    return sysop.substr(sysop.find(' ') + 1);
  }

  std::string SearchNumber(int item) const override { return std::to_string(At(item).Number); }

  bool Inspect(int item, AllowSelect select) const override {
    return ShowNodeInformation(At(item).Address, BossFallback::kNo, select) == NodeInfoResult::kSelected;
  }

  std::vector<NodelistBrowserItem> items_;
};

class NodelistBrowser {
 public:
  explicit NodelistBrowser(const BrowseOptions& options) : options_(options) {}

  std::optional<NetAddress> Run(const Place& start) {
    if (!Open(start)) return std::nullopt;
    while (true) {
      switch (list_->Run()) {
        case Command::kSelect:
          return list_->Current();
        case Command::kLeftKey:
          Ascend();
          break;
        case Command::kRightKey:
          Descend();
          break;
        default:
          return std::nullopt;
      }
      if (!list_) return std::nullopt;
    }
  }

 private:
  // An empty place is reported, and the list on show stays.
  bool Open(const Place& place) {
    std::vector<NodelistBrowserItem> items = CollectItems(place);
    if (items.empty()) {
      ReportEmpty(place);
      return false;
    }
    place_ = place;
    list_.emplace(place, std::move(items), options_);
    return true;
  }

  void Ascend() {
    if (place_.Level == BrowseLevel::kZones) {
      ErrorBeep();
      return;
    }
    list_.reset();
    if (Open(place_.Above()) && entered_.contains(place_.Level)) list_->MoveTo(entered_[place_.Level]);
  }

  void Descend() {
    const BrowseLevel level = place_.Level;
    const NetAddress member = list_->Current();
    if (level == BrowseLevel::kPoints) {
      ErrorBeep();
    } else if (Open(place_.Below(member))) {
      entered_[level] = member;
    }
  }

  BrowseOptions options_;
  Place place_;
  std::optional<NodelistBrowserList> list_;
  std::map<BrowseLevel, NetAddress> entered_;  // What Right opened last on each level.
};

}  // namespace

std::optional<NetAddress> BrowseNodelist(std::string_view pattern, BrowseOptions options) {
  if (!Contains(pattern, '?')) return std::nullopt;
  const std::string zone = Contains(pattern, ':') ? "" : std::to_string(g_system.MainAddress().Zone) + ':';
  options.ManualEntry = false;
  return NodelistBrowser(options).Run(ParseBrowsePattern(zone + std::string(pattern)));
}

}  // namespace qx
