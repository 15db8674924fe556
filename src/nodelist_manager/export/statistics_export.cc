/*
 * Writes a report in sections: the first address, the counts of each zone, and a summary of the
 * internal database. One pass of the cursor feeds both counters; the inner loop takes a whole zone
 * and leaves the cursor on the first entry of the next. The request's filters are not applied.
 */
#include <string>

#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/export/export_formats.h"

namespace qx {
namespace {

constexpr int kCountWidth = 7;
constexpr size_t kMaxGroups = 26;

// Empty text leaves just the rule, which closes the report.
std::string Section(const std::string& text) { return "\r\n----------\r\n" + (text.empty() ? "" : "\r\n" + text); }

struct ZoneCounts {
  uint16_t Zone = 0;
  int Regions = 0;
  int Nets = 0;
  int Nodes = 0;  // The coordinators too.
  int Points = 0;

  void Count(const NodelistKey& key) {
    if (key.Type == NodeType::kRegion) ++Regions;
    if (key.Type == NodeType::kHost) ++Nets;
    // Comes on top of the counts above: a host raises both Nets and Nodes. Any entry with a point
    // number goes to Points instead.
    ++(key.Address.Point == 0 ? Nodes : Points);
  }

  std::string Text() const {
    const auto line = [](int count, const char* what) { return LongToStrWidth(count, kCountWidth) + what + "\r\n"; };
    return "     Zone: " + std::to_string(Zone) + "\r\n\r\n" + line(Regions, " regions") + line(Nets, " nets") +
           line(Nodes, " nodes") + line(Points, " points");
  }
};

struct InternalCounts {
  int Entries = 0;
  std::string Groups;

  void Count(NodeDataRef reference) {
    // Only entries from the internal database have their record read; for the others the key is
    // enough.
    if (reference.Source != NodeSource::kInternalDatabase) return;
    const std::optional<NodeRecord> node = ReadNodeByReference(reference);
    // An unreadable record is left out of this summary and does not end the export.
    if (!node) return;
    ++Entries;
    for (const char group : node->Source) {
      // Keeps each group once, in the order of first appearance, up to kMaxGroups.
      if (!Contains(Groups, group) && Groups.size() < kMaxGroups) Groups += group;
    }
  }

  std::string Text() const {
    std::string text = " Internal nodelist database:\r\n\r\n  Entries: " + std::to_string(Entries) + "\r\n   Groups:";
    for (const char group : Groups) text += {' ', group};
    return text + "\r\n";
  }
};

}  // namespace

void ExportStatistics(ExportRun& run) {
  run.Write({});
  NodelistCursor cursor;
  std::optional<NodelistEntry> entry = cursor.SkipZone(0);
  if (!entry) {
    run.FailOnDatabase();
    return;
  }
  run.Write(Section("    First: " + AddressToText(entry->Key.Address) + "\r\n"));

  InternalCounts internal;
  while (entry) {
    // Shows the counts at once for each zone. The loop below does not look at the keyboard, so Esc
    // takes effect between zones.
    if (!run.GoOnAfterUpdate()) return;
    ZoneCounts zone{.Zone = entry->Key.Address.Zone};
    for (; entry && entry->Key.Address.Zone == zone.Zone; entry = cursor.Next()) {
      zone.Count(entry->Key);
      internal.Count(entry->Reference);
      run.CountProcessed();
    }
    run.Write(Section(zone.Text()));
    // In this format the exported count is the number of zones.
    run.CountExported();
  }
  run.Write(Section(internal.Text()) + Section({}));
}

}  // namespace qx
