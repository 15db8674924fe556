/*
 * Walks the whole index and writes the points only, grouped under a Boss line for their node. A
 * point that is in the index but cannot be looked up ends the export with a database error.
 */
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/export/export_formats.h"
#include "nodelist_manager/export/nodelist_line.h"

namespace qx {

void ExportPointList(ExportRun& run) {
  const ExportRequest& request = run.Request();
  const bool withhold_phones = request.Options.Has(ExportOption::kNoNodePhones | ExportOption::kNoPointPhones);
  NodelistCursor cursor;
  std::optional<NodelistEntry> entry = cursor.SkipZone(0);
  if (!entry) run.FailOnDatabase();

  for (NetAddress boss; entry && run.GoOn(); entry = cursor.Next()) {
    run.CountProcessed();
    const NetAddress& address = entry->Key.Address;
    if (address.Point == 0) continue;
    std::optional<NodelistLine> line = NodelistLine::Lookup(address);
    if (!line) {
      run.FailOnDatabase();
      return;
    }
    // Tested before the Boss line, so a boss without admitted points gets no line.
    if (!request.AdmitsGroupsOf(line->Node)) continue;

    // Points of one boss follow each other, so 2:240/10.1 and 2:240/10.2 share one Boss line.
    if (address.Boss() != boss) {
      boss = address.Boss();
      run.Write(";\r\nBoss," + AddressToText(boss) + "\r\n");
    }
    if (withhold_phones || line->Node.Phone.empty()) line->Node.Phone = kUnpublishedPhone;
    run.Write(line->Text({}, address.Point));
    run.CountExported();
  }
}

}  // namespace qx
