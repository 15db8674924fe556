/*
 * Looks up an entry together with its flags and forms its comma-separated line.
 */
#include "nodelist_manager/export/nodelist_line.h"

#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "startup/identity.h"

namespace qx {

std::optional<NodelistLine> NodelistLine::Lookup(const NetAddress& address) {
  const std::optional<NodeRecord> node = LookupNode(address);
  if (!node) return std::nullopt;
  // The lookup leaves the flags in a global, so they are copied before another lookup can replace
  // them. The first and last characters are a frame and are cut off.
  const std::string& framed = g_nodelist.NodeFlagText;
  return NodelistLine{*node, framed.empty() ? "" : framed.substr(1, framed.size() - 2)};
}

std::string NodelistLine::Text(std::string_view keyword, int number) const {
  std::string line(keyword);
  for (const std::string& field : {std::to_string(number), Node.SystemName, Node.Location, Node.Sysop, Node.Phone,
                                   std::to_string(NodelistSpeedToBps(Node.SpeedCode)), FlagText}) {
    line += ',' + field;
  }
  // Replaces blanks after joining, so all fields are covered: "No Name" becomes "No_Name".
  return ReplaceChar(line, ' ', '_') + "\r\n";
}

}  // namespace qx
