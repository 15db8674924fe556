/*
 * Turns the database back into nodelist text. A sorted table of nets is built first; then each net
 * is either walked entry by entry or, for a structure list, represented by its coordinator if the
 * mode admits it. One writer takes all entries, because it remembers the zone, net, region and hub
 * that the lines so far have set and adds the parent or Route lines an entry still needs. Entries
 * must therefore reach it in the order of the output.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "line/address/fact_sheet.h"
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/export/export_formats.h"
#include "nodelist_manager/export/nodelist_line.h"

namespace qx {
namespace {

// A net's place in the structure. The own net of a zone or region has no number here, and so sorts before its others.
struct NetTableEntry {
  uint16_t Zone = 0;
  uint16_t Region = 0;
  uint16_t Net = 0;

  // Rebuilds the address from the place: {2, 24, 2405} gives 2:2405, {2, 24, 0} gives the region
  // 2:24, and {2, 0, 0} gives the zone 2:2.
  NetAddress Coordinator() const {
    if (Net != 0) return {Zone, Net};
    return {Zone, Region != 0 ? Region : Zone};
  }

  // Compares zone, region and net in the order of declaration, so the set yields a region directly
  // before its nets. Moving the fields would change the output order.
  auto operator<=>(const NetTableEntry&) const = default;
};

// Zone and region are tested before node 0, because their place needs a net of 0. For a host or a
// node 0, BossNet is taken as the region. A net that begins with another entry, such as 2:300/5,
// has no known region and becomes {2, 0, 300}, before the numbered regions.
NetTableEntry PlaceOfNet(const NodelistKey& first) {
  const NetAddress& address = first.Address;
  if (first.Type == NodeType::kZone) return {address.Zone, 0, 0};
  if (first.Type == NodeType::kRegion) return {address.Zone, address.Net, 0};
  if (first.Type == NodeType::kHost || address.Node == 0) return {address.Zone, first.BossNet, address.Net};
  return {address.Zone, 0, address.Net};
}

std::set<NetTableEntry> BuildNetTable() {
  std::set<NetTableEntry> table;
  NodelistCursor cursor;
  for (auto entry = cursor.SkipZone(0); entry; entry = cursor.SkipNet(entry->Key.Address)) {
    table.insert(PlaceOfNet(entry->Key));
  }
  return table;
}

// Stands in for a parent that the database lacks, so that the entries below it still get their
// zone and net from a line above them.
NodelistLine MissingEntry(const NetAddress& address, NodeType type) {
  constexpr uint8_t kSpeed9600 = 5;
  return {.Node = {.Type = type,
                   .Address = address,
                   .SpeedCode = kSpeed9600,
                   .SystemName = "Missing Entry",
                   .Phone = std::string(kUnpublishedPhone),
                   .Location = "-Somewhere-",
                   .Sysop = "No Name"}};
}

bool LeadsNet(const NodeRecord& node) {
  return node.Type == NodeType::kZone || node.Type == NodeType::kRegion || node.Type == NodeType::kHost;
}

std::string_view KeywordOf(NodeType type) {
  switch (type) {
    case NodeType::kZone:
      return "Zone";
    case NodeType::kRegion:
      return "Region";
    case NodeType::kHost:
      return "Host";
    case NodeType::kHub:
      return "Hub";
    default:
      return ObstacleOf(type);
  }
}

// Writes entries so that a compiler, which knows only the lines before, gives each its address and its hub again.
class NodelistWriter {
 public:
  explicit NodelistWriter(ExportRun& run) : run_(run), request_(run.Request()) {}

  // Writes the entry of this address unless it is unlisted or filtered out.
  void Export(const NetAddress& address) {
    const std::optional<NodelistLine> line = NodelistLine::Lookup(address);
    if (line && ExportEntryIncluded(line->Node)) WriteWithParents(*line);
    run_.CountProcessed();
  }

 private:
  bool ExportEntryIncluded(const NodeRecord& node) const {
    return request_.AdmitsGroupsOf(node) && request_.AdmitsType(node.Type) &&
           !(node.IsPoint() && request_.Options.Has(ExportOption::kOmitPoints));
  }

  // NOLINTBEGIN(misc-no-recursion): no address is in the chain of parents twice.
  void WriteWithParents(const NodelistLine& line) {
    const NodeRecord& node = line.Node;
    // The zone line may already have gone out as the parent of an earlier entry; a second one is
    // not written.
    if (node.Type == NodeType::kZone && node.Address.Zone == last_.Zone) return;
    being_written_.push_back(node.Address);
    if (node.Type != NodeType::kZone) WriteParentsOf(node);
    being_written_.pop_back();
    WriteLine(line);
  }

  void WriteParentsOf(const NodeRecord& node) {
    const NetAddress& address = node.Address;
    if (node.IsPoint()) {
      // After 2:240/10.1 last_ is 2:240/10, so point 2 of the same boss follows without another
      // boss line.
      if (address.Boss() != last_) WriteParent(address.Boss(), NodeType::kNode);
    } else if (node.Type == NodeType::kRegion || node.Type == NodeType::kHost || address.Node == 0) {
      const uint16_t region = node.Type == NodeType::kRegion ? 0 : node.BossNet;
      // The zone is compared as well, since the same region number in another zone means another
      // region.
      if (region != 0 && (region != last_region_ || address.Zone != last_.Zone)) {
        WriteParent({address.Zone, region}, NodeType::kRegion);
      }
      // Writing the region above has normally brought the zone line with it, so this serves mostly
      // nets without a region. It has to come after the region, or last_.Zone would not be up to
      // date.
      if (address.Zone != last_.Zone) WriteParent({address.Zone, address.Zone}, NodeType::kZone);
      // Also when a host has taken the region's address, which would otherwise come before each of its nets.
      if (region != 0) last_region_ = region;
    } else if (address.Zone != last_.Zone || address.Net != last_.Net) {
      WriteParent({address.Zone, address.Net}, NodeType::kNode);
    } else if (node.Type != NodeType::kHub && node.BossNet != 0) {
      WriteRoute({node.BossNet, node.BossNode});
    }
  }

  void WriteParent(const NetAddress& address, NodeType type) {
    // Ends a chain that leads back to itself. If 2:2/0 is listed as a host, its zone parent is 2:2
    // again, which is still being written.
    if (std::ranges::find(being_written_, address) != being_written_.end()) return;
    run_.CountProcessed();
    // Parents do not pass through the filters: an admitted entry brings its parents along even
    // when these would be refused themselves.
    WriteWithParents(NodelistLine::Lookup(address).value_or(MissingEntry(address, type)));
  }
  // NOLINTEND(misc-no-recursion)

  struct Route {
    uint16_t Net = 0;
    uint16_t Hub = 0;

    bool operator==(const Route&) const = default;
  };

  // Needed only where the hub differs from the one in force. After the line of hub 240/100, a node
  // whose boss is 240/0 gets "Route,240/0" first, and the next node with that boss gets none.
  void WriteRoute(const Route& route) {
    if (route == route_) return;
    run_.Write("Route," + std::to_string(route.Net) + '/' + std::to_string(route.Hub) + "\r\n");
    route_ = route;
  }

  void WriteLine(NodelistLine line) {
    // Works on this function's own copy and must run before the text is made.
    WithholdDetails(line);
    const NodeRecord& node = line.Node;
    const NetAddress& address = node.Address;
    if (LeadsNet(node)) {
      run_.Write(";\r\n" + line.Text(KeywordOf(node.Type), node.Type == NodeType::kZone ? address.Zone : address.Net));
    } else {
      run_.Write(node.IsPoint() ? line.Text("Point", address.Point) : line.Text(KeywordOf(node.Type), address.Node));
    }
    run_.CountExported();

    // Everything from here on records the state after the line; the checks for parents and routes
    // rely on it.
    last_ = address.Boss();
    if (LeadsNet(node) || node.Type == NodeType::kHub) route_ = {address.Net, address.Node};
    // A new zone ends the region, so a region with the same number is written again.
    if (node.Type == NodeType::kZone) last_region_ = 0;
    if (node.Type == NodeType::kRegion) last_region_ = address.Net;
  }

  void WithholdDetails(NodelistLine& line) const {
    NodeRecord& node = line.Node;
    // kNoNodePhones covers every entry that does not lead a net, points included; kNoPointPhones
    // covers points alone. Zones, regions and hosts keep their numbers under both.
    const bool withheld = (!LeadsNet(node) && request_.Options.Has(ExportOption::kNoNodePhones)) ||
                          (node.IsPoint() && request_.Options.Has(ExportOption::kNoPointPhones));
    if (request_.Mode == ExportMode::kPhoneBook) {
      node.Phone.clear();
      line.FlagText.clear();
    } else if (withheld || node.Phone.empty() || node.Type == NodeType::kPrivate) {
      node.Phone = kUnpublishedPhone;
    }
  }

  ExportRun& run_;
  const ExportRequest& request_;
  std::vector<NetAddress> being_written_;
  // Where the lines so far have led.
  NetAddress last_;
  uint16_t last_region_ = 0;
  Route route_;
};

void ExportNet(ExportRun& run, NodelistWriter& writer, const NetAddress& coordinator) {
  NodelistCursor cursor;
  for (auto entry = cursor.Search(coordinator); entry && run.GoOn(); entry = cursor.Next()) {
    const NetAddress& address = entry->Key.Address;
    // The entries of a net lie together in the index, so the first foreign address ends the walk.
    if (address.Zone != coordinator.Zone || address.Net != coordinator.Net) break;
    writer.Export(address);
  }
}

// {2, 24, 2405} is listed only for kHosts, {2, 24, 0} for each mode but kZones, and {2, 0, 0} for
// all of them.
bool InStructureList(const NetTableEntry& net, ExportMode mode) {
  if (net.Net != 0) return mode == ExportMode::kHosts;
  return net.Region == 0 || mode != ExportMode::kZones;
}

}  // namespace

void ExportNodelist(ExportRun& run) {
  run.Write({});
  const std::set<NetTableEntry> nets = BuildNetTable();
  if (nets.empty()) {
    run.Write("\r\n;Unable to create nodelist structure list\r\n;()");
    // No return is needed, since the loop below finds no nets.
    run.FailOnDatabase();
  }

  const ExportMode mode = run.Request().Mode;
  NodelistWriter writer(run);
  for (const NetTableEntry& net : nets) {
    if (!run.GoOn()) return;
    if (mode == ExportMode::kNodelist || mode == ExportMode::kPhoneBook) {
      ExportNet(run, writer, net.Coordinator());
    } else if (InStructureList(net, mode)) {
      writer.Export(net.Coordinator());
    } else {
      run.CountProcessed();
    }
  }
}

}  // namespace qx
