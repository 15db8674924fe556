// The formats of an export. Each walks the open database and writes it through the run.
#pragma once

#include "nodelist_manager/export/export_run.h"

namespace qx {

// NLIST, PBOOK and the three lists of coordinators: nodelist lines in the order of the network's structure. An entry
// is preceded by the coordinators and the boss that it needs, whatever the filters say; one that is not listed gets a
// placeholder.
void ExportNodelist(ExportRun& run);

// STATS: the counts of every zone and of the internal database.
void ExportStatistics(ExportRun& run);

// PLIST: the points, under "Boss" lines. The file stays empty when there are none.
void ExportPointList(ExportRun& run);

// QXVPK: "Doe,Jane,2:280/5,Alpha Station,Some City" in the order of the surnames, in ISO 8859-1. The file stays empty
// when there are none.
void ExportNameList(ExportRun& run);

}  // namespace qx
