#include "line/address/fact_sheet.h"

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
  if (const std::string_view obstacle = ObstacleOf(node.Type); !obstacle.empty()) {
    pane_.WriteMarked(ValueColumn() + static_cast<int>(node.SystemName.size()), row_,
                      " (" + Highlighted(obstacle) + ")");
  }
  Add("Site:", node.SystemName);
  pane_.Recolour(ValueColumn(), row_ - 1, static_cast<int>(node.SystemName.size()), pane_.Colours().Highlight());
  Add({}, node.Location);
}

void FactSheet::AddContact(const NodeRecord& node) {
  Add("SysOp:", node.Sysop);
  Add("Speed:", std::to_string(NodelistSpeedToBps(node.SpeedCode)) + " BPS");
  Add("Phone:", node.Phone);
}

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
  std::string text = g_nodelist.NodeFlagText;
  text.erase(text.find_last_not_of(" ,") + 1);
  text.erase(0, text.find_first_not_of(','));
  return text.size() > kMaxLength ? CutText(text, kMaxLength) + ".." : text;
}

}  // namespace qx
