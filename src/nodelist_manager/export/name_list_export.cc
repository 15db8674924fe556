/*
 * Follows the user list in cursor order and writes one comma-separated Latin-1 line for each entry
 * that passes the group and type filters. An entry whose node cannot be read ends the export with
 * a database error.
 */
#include "foundation/text/latin1.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "nodelist_manager/export/export_formats.h"

namespace qx {
namespace {

// Splits at the last blank: "Anna de Vries" becomes "Vries,Anna de". A single word keeps its
// comma, "Anna,", so the later fields stay in their columns.
std::string SurnameFirst(const std::string& sysop) {
  const size_t blank = sysop.rfind(' ');
  if (blank == std::string::npos) return sysop + ',';
  return TrimBlanks(sysop.substr(blank + 1)) + ',' + TrimBlanks(sysop.substr(0, blank));
}

std::string NameListLine(const NodeRecord& node) {
  return TranslateLatin1(Latin1Direction::kToLatin1, SurnameFirst(node.Sysop) + ',' + AddressToText(node.Address) +
                                                         ',' + node.SystemName + ',' + node.Location + "\r\n");
}

}  // namespace

void ExportNameList(ExportRun& run) {
  UserlistCursor cursor;
  for (auto entry = cursor.Next(); entry && run.GoOn(); entry = cursor.Next()) {
    const std::optional<NodeRecord> node = ReadNodeByReference(entry->Reference, entry->Key.Address);
    if (!node) {
      run.FailOnDatabase();
      return;
    }
    // Counted before the filters, so entries left out still show as processed.
    run.CountProcessed();
    if (run.Request().AdmitsGroupsOf(*node) && run.Request().AdmitsType(node->Type)) {
      run.Write(NameListLine(*node));
      run.CountExported();
    }
  }
}

}  // namespace qx
