/*
 * Writes labelled facts about a node down a pane. Each Add moves row_ on by one, so the order of
 * the calls is the order on the screen.
 */
#include "console/dialogs/fact_sheet.h"

#include "foundation/text/strings.h"
#include "line/nodelist/nodelist.h"
#include "startup/identity.h"
#include "toolkit/marked_text.h"

namespace qx {

void FactSheet::Add(std::string_view label, std::string_view value) {
  pane_.Write(1, row_, PadLeft(label, label_width_));
  pane_.Write(ValueColumn(), row_++, value);
}

void FactSheet::AddSite(const NodeRecord& node) {
  // Written before the Add calls, because they move row_ on. It starts where the name will end:
  // after a name of 10 characters, 10 columns past ValueColumn().
  if (const std::string_view obstacle = ObstacleOf(node.Type); !obstacle.empty()) {
    pane_.WriteMarked(ValueColumn() + static_cast<int>(node.SystemName.size()), row_,
                      " (" + Highlighted(obstacle) + ")");
  }
  Add("Site:", node.SystemName);
  Add({}, node.Location);
}

void FactSheet::AddContact(const NodeRecord& node) {
  Add("SysOp:", node.Sysop);
  Add("Speed:", std::to_string(NodelistSpeedToBps(node.SpeedCode)) + " BPS");
  Add("Phone:", node.Phone);
}

// An empty text means no obstacle. Points fall under that too, so DefaultStatus has to test for
// them separately.
std::string_view ObstacleOf(NodeType type) {
  switch (type) {
    case NodeType::kPrivate:
      return "Pvt";
    case NodeType::kHold:
      return "Hold";
    case NodeType::kDown:
      return "Down";
    default:
      return {};
  }
}

std::string ShortNodeFlagText() {
  constexpr size_t kMaxLength = 59;
  std::string text;
  for (const std::string& flag : SplitWords(g_nodelist.NodeFlagText, ", ")) text += (text.empty() ? "" : ",") + flag;
  // The dots come on top of the limit: 59 characters stay whole, while 70 are cut to 59 and become
  // 61 with the dots.
  return text.size() > kMaxLength ? CutText(text, kMaxLength) + ".." : text;
}

}  // namespace qx
