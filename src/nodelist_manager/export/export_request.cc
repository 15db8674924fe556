/*
 * Decides whether an entry passes the group and type filters of an export.
 */
#include "nodelist_manager/export/export_request.h"

#include "foundation/text/strings.h"

namespace qx {

bool ExportRequest::AdmitsGroupsOf(const NodeRecord& node) const {
  const bool included = Contains(IncludeGroups, kAllGroups) || !NoCharInSet(node.Source, CharSet(IncludeGroups));
  // An exclusion outweighs an inclusion: with "A" included and "B" excluded, an entry whose Source
  // is "AB" is left out.
  return included && NoCharInSet(node.Source, CharSet(ExcludeGroups));
}

bool ExportRequest::AdmitsType(NodeType type) const {
  return !(type == NodeType::kPrivate && Options.Has(ExportOption::kOmitPrivate)) &&
         !(type == NodeType::kHold && Options.Has(ExportOption::kOmitHold)) &&
         !(type == NodeType::kDown && Options.Has(ExportOption::kOmitDown));
}

}  // namespace qx
