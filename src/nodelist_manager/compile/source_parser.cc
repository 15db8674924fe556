/*
 * Turns the lines of one nodelist source into index keys. Parse opens the file, and ProcessLine
 * splits each line, finds its type by keyword and hands it on. Boss and route lines only change
 * the position that later entries build on; the other types move through zone, region, net and hub
 * in Place and are then indexed if their zone is accepted. The order of the lines therefore
 * matters, as an entry takes its missing address parts from those before it. Bad lines go through
 * Reject, which decides whether the run continues.
 */
#include "nodelist_manager/compile/source_parser.h"

#include <algorithm>
#include <array>

#include "foundation/log/log.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "nodelist_manager/manager_state.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr size_t kShortestLine = 9;
constexpr size_t kMaxNumberLength = 23;
constexpr std::string_view kInvalidData = "! Invalid source data:";

// Three letters of a keyword count, and fewer match where they first occur in this text.
std::optional<NodeType> TypeOfKeyword(std::string_view keyword) {
  constexpr size_t kLetters = 3;
  constexpr std::string_view kKeywords = "zonreghoshubpvtholdowpoibosserrou";
  constexpr std::array kTypes = {NodeType::kZone,    NodeType::kRegion, NodeType::kHost, NodeType::kHub,
                                 NodeType::kPrivate, NodeType::kHold,   NodeType::kDown, NodeType::kPoint,
                                 NodeType::kBoss,    NodeType::kBoss,   NodeType::kRoute};
  if (keyword.empty()) return NodeType::kNode;
  // "Hub" becomes "hub", found at 9, and 9 / 3 gives entry 3, kHub. A lone "H" is first found at 6
  // and means kHost. "O" is found at 1, which is not the start of a keyword, and is refused.
  const size_t position = kKeywords.find(LowerCaseStr(keyword.substr(0, kLetters)));
  if (position == std::string_view::npos || position % kLetters != 0) return std::nullopt;
  return kTypes[position / kLetters];
}

bool IsNodeType(NodeType type) {
  // The types that stand for an ordinary system; in a point list such a line describes a point.
  return type == NodeType::kNode || type == NodeType::kPrivate || type == NodeType::kHold || type == NodeType::kDown;
}

std::string_view ZeroNumberMessage(NodeType type) {
  switch (type) {
    case NodeType::kZone:
      return "! Invalid Zone entry:";
    case NodeType::kRegion:
      return "! Invalid Region entry:";
    case NodeType::kHost:
      return "! Invalid Host entry:";
    case NodeType::kHub:
      return "! Invalid Hub entry:";
    case NodeType::kPoint:
      return "! Invalid Point/Client address:";
    default:
      return kInvalidData;
  }
}

}  // namespace

SourceParser::SourceParser(CompileRun& run, IndexBuilder& indexes, const ControlSettings& settings, NodeSource source,
                           bool with_raw_nodelist)
    : run_(run), indexes_(indexes), settings_(settings), source_(source), point_boss_(settings.PointListBoss) {
  // Keys point into the file, so a position in the line must be a position in the file.
  ClearOptions(ReaderOption::kTrimStart | ReaderOption::kTrimEnd);
  // Next to a raw nodelist, private entries may come before any zone line and fall into the
  // configured zone. Without one, they are left out until a zone line is accepted. A point list
  // needs no zone line, because its boss supplies the zone.
  if (source == NodeSource::kPrivateList) {
    zone_accepted_ = with_raw_nodelist;
    zone_ = settings.PrivateListZone;
  } else if (source == NodeSource::kPointList) {
    zone_accepted_ = true;
    zone_ = point_boss_.Zone;
  }
}

bool SourceParser::Parse(const std::string& path) {
  path_ = path;
  if (Open(path, kReadDenyWrite)) ProcessAll();
  // Covers a failed open as well as a read that broke off.
  if (LastError() != KesErrorCode::kNone) run_.FailOnFile(path, LastError());
  Close();
  return !run_.Aborted();
}

// False ends the reading of the file. A line that is too short or has no number field is skipped
// in silence, while a rejected line ends it only if the run was aborted.
bool SourceParser::ProcessLine(const std::string& text) {
  const std::optional<Line> line = SplitLine(text);
  if (!line) return true;
  if (!run_.GoOn()) return false;

  const std::optional<NodeType> type = TypeOfKeyword(line->Keyword);
  if (!type) {
    RejectLine(kInvalidData, *line);
  } else if (type == NodeType::kBoss) {
    TakeBoss(*line);
  } else if (type == NodeType::kRoute) {
    TakeRoute(*line);
  } else {
    TakeEntry(*line, source_ == NodeSource::kPointList && IsNodeType(*type) ? NodeType::kPoint : *type);
  }
  return !run_.Aborted();
}

std::optional<SourceParser::Line> SourceParser::SplitLine(std::string_view text) {
  enum Field { kKeyword, kNumber, kName, kLocation, kSysop, kFieldsUsed };
  std::array<std::string_view, kFieldsUsed> fields;
  size_t count = 0;
  // The start may equal the size, so that an empty field after a final comma counts: "Region,12,"
  // has ten characters and gives an empty name at offset 10.
  for (size_t start = 0; count < fields.size() && start <= text.size();) {
    const size_t end = std::min(text.find(',', start), text.size());
    fields[count++] = text.substr(start, end - start);
    start = end + 1;
  }
  if (text.size() < kShortestLine || count <= kNumber) return std::nullopt;
  return Line{.Text = text,
              .Keyword = fields[kKeyword],
              .Number = CutText(TrimBlanks(fields[kNumber]), kMaxNumberLength),
              .Sysop = fields[kSysop],
              .NameOffset = count > kName ? static_cast<size_t>(fields[kName].data() - text.data()) : 0};
}

// The address needs a zone and must not name a point. It is parsed into a local, so a rejected
// line leaves the previous boss in force.
void SourceParser::TakeBoss(const Line& line) {
  NetAddress boss;
  if (!ParseAddressText(line.Number, boss, 0) || boss.Zone == 0 || boss.Point != 0) {
    run_.WriteLine();
    RejectLine("! Invalid Boss/Server address:", line);
    return;
  }
  point_boss_ = boss;
  node_ = boss.Node;
}

void SourceParser::TakeRoute(const Line& line) {
  NetAddress route;
  if (source_ == NodeSource::kPointList) {
    run_.WriteLine();
    Reject("ROUTE keyword cannot appear in point lists");
  } else if (!ParseAddressText(line.Number, route, 0) || route.Zone != 0 || route.Point != 0) {
    run_.WriteLine();
    Reject("! Invalid ROUTE address: \"" + line.Number + '"');
  } else {
    // Holds for the nodes that follow, until another route, zone, region, host or hub line
    // replaces it.
    route_ = {route.Net, route.Node};
  }
}

void SourceParser::TakeEntry(const Line& line, NodeType type) {
  const uint16_t number = DigitsToWord(line.Number);
  if (number == 0) {
    run_.WriteLine();
    RejectLine(ZeroNumberMessage(type), line);
    return;
  }
  // Entries of a zone that is not accepted are placed too, to keep the position right. Place must
  // come before the test, since a zone line changes zone_accepted_ itself.
  const NodelistKey key = Place(type, number);
  if (zone_accepted_) Index(line, key);
}

// Moves to the entry's place in the structure, and returns its key.
NodelistKey SourceParser::Place(NodeType type, uint16_t number) {
  // After Zone 2 and Region 24, Host 242 gets the key 2:242/0 with boss net 24. A node 5 right
  // below it gets 2:242/5 with boss 242/0. Hub 100 gets 2:242/100 with boss net 242, and a node
  // 105 after it gets boss 242/100.
  switch (type) {
    case NodeType::kZone:
    case NodeType::kRegion:
      if (type == NodeType::kZone) EnterZone(number);
      // A zone line clears the region, so a host directly below the zone gets 0 as its boss net.
      region_ = type == NodeType::kRegion ? number : 0;
      net_ = number;
      route_ = {};
      return {{zone_, net_, 0, 0}, 0, 0, type};
    case NodeType::kHost:
      net_ = number;
      route_ = {net_, 0};
      return {{zone_, net_, 0, 0}, region_, 0, type};
    case NodeType::kHub:
      route_ = {net_, number};
      return {{zone_, net_, number, 0}, net_, 0, type};
    case NodeType::kPoint:
      // Outside a point list, a point belongs to the node that node_ holds, which is set by the
      // last indexed entry or boss line.
      if (source_ != NodeSource::kPointList) return {{zone_, net_, node_, number}, net_, node_, type};
      zone_ = point_boss_.Zone;
      return {{zone_, point_boss_.Net, point_boss_.Node, number}, point_boss_.Net, point_boss_.Node, type};
    default:
      return {{zone_, net_, number, 0}, route_.Net, route_.Node, type};
  }
}

void SourceParser::EnterZone(uint16_t zone) {
  zone_ = zone;
  // An empty list of zones accepts every zone.
  zone_accepted_ = settings_.Zones.empty() || std::ranges::find(settings_.Zones, zone) != settings_.Zones.end();
  run_.WriteLine("  - Processing Zone " + std::to_string(zone));
}

void SourceParser::Index(const Line& line, NodelistKey key) {
  // The reference leads to the name field: if the line ",5,Node_Name" starts at 5000, the entry is
  // stored with 5003.
  const size_t offset = static_cast<size_t>(LineStartOffset()) + line.NameOffset;
  if (offset > NodeDataRef::kMaxPosition) {
    run_.Fail("? " + HostPath(path_) + ": Entries beyond the first 16 MiB cannot be indexed");
    return;
  }
  run_.CountNode();
  // Kept for point lines that follow this entry.
  node_ = key.Address.Node;
  indexes_.Add(key, line.Sysop, {source_, static_cast<uint32_t>(offset)});
}

void SourceParser::RejectLine(std::string_view message, const Line& line) {
  Reject(message);
  run_.WriteLine(line.Text);
  LogWrite("! " + std::string(line.Text));
}

void SourceParser::Reject(std::string_view message) {
  run_.WriteLine(message);
  // The log takes the first two characters of a text for its class.
  LogWrite((message.starts_with('!') ? "" : "! ") + std::string(message));
  // The message has been shown and logged by now; ignoring bad lines only keeps the run going.
  if (g_manager.IgnoreBadLines) return;
  g_manager.ExitErrorLevel = ManagerResult::kBadSourceLine;
  run_.Abort();
}

}  // namespace qx
