// What an export from the nodelist is to write: the kind of list, its options and its file.
#pragma once

#include <cstdint>
#include <string>

#include "line/nodelist/node_record.h"
#include "platform/flags.h"

namespace qx {

enum class ExportMode : uint8_t {
  kZones,       // ZLIST
  kRegions,     // ZRLIST: zones and regions
  kHosts,       // ZRHLIST: zones, regions and hosts
  kNodelist,    // NLIST
  kPointList,   // PLIST
  kPhoneBook,   // PBOOK: a nodelist without phone numbers and flags
  kNameList,    // QXVPK
  kStatistics,  // STATS
};

// In the order of the six characters that give them on the command line.
enum class ExportOption : uint8_t {
  kNoNodePhones = 0x01,  // Only zones, regions and hosts keep their numbers.
  kNoPointPhones = 0x02,
  kOmitHold = 0x04,
  kOmitDown = 0x08,
  kOmitPrivate = 0x10,
  kOmitPoints = 0x20,
};
QX_FLAGS(ExportOption);

// What to export, and where to.
struct ExportRequest {
  static constexpr char kAllGroups = '*';

  ExportMode Mode = ExportMode::kNodelist;
  std::string FileName;
  // The groups of an entry are the characters of its NodeRecord::Source.
  std::string IncludeGroups{kAllGroups};
  std::string ExcludeGroups;
  Flags<ExportOption> Options;

  // Whether the entry is in a group that is included and in none that is excluded.
  [[nodiscard]] bool AdmitsGroupsOf(const NodeRecord& node) const;
  // False for the private, held and down entries that the options leave out.
  [[nodiscard]] bool AdmitsType(NodeType type) const;
};

}  // namespace qx
