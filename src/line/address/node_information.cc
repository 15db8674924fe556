#include "line/address/node_information.h"

#include <string>
#include <vector>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "line/address/browser_list.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/phone_cost.h"
#include "startup/identity.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kWidth = 73;
constexpr int kLabelWidth = 10;
constexpr int kValueColumn = 12;
constexpr size_t kMaxFlagText = 59;
constexpr int kNotListedSeconds = 20;

struct InfoRow {
  std::string_view Label;
  std::string Value;
};

std::string CleanFlagText(std::string text) {
  text.erase(text.find_last_not_of(" ,") + 1);
  text.erase(0, text.find_first_not_of(','));
  return text.size() > kMaxFlagText ? CutText(text, kMaxFlagText) + ".." : text;
}

// A record that the operator entered has no source list, and may have a cost of its own.
bool HasOwnCost(const NodeRecord& node) {
  const std::string lists = {kSourceRawNodelist, kSourcePrivateList, kSourcePointList};
  return NoCharInSet(node.Source, CharSet(lists)) && node.Cost != kCostFromPhoneTable;
}

std::vector<InfoRow> RowsOf(const NodeRecord& node, const std::string& flags) {
  const PricedPhone call = LookupPhoneCost(node.Phone, TranslatePhone::kYes);
  std::vector<InfoRow> rows = {{"Site:", node.SystemName},
                               {"", node.Location},
                               {"SysOp:", node.Sysop},
                               {"Speed:", std::to_string(NodelistSpeedToBps(node.SpeedCode)) + " BPS"},
                               {"Phone:", node.Phone}};
  if (!g_program.IsMailer() && !node.IsUnpublished()) rows.push_back({"", '(' + call.Phone + ')'});
  rows.push_back({"Cost:", std::to_string(HasOwnCost(node) ? node.Cost : call.Cost)});
  if (!flags.empty()) rows.push_back({"Flags:", CleanFlagText(flags)});
  return rows;
}

// The system that routes for this one; empty when there is none to name.
std::string UplinkText(const NodeRecord& node) {
  if (node.BossNet == 0 || node.Type == NodeType::kZone || node.Type == NodeType::kRegion ||
      node.Type == NodeType::kHub) {
    return {};
  }
  if (node.Type == NodeType::kHost) return "Region " + std::to_string(node.BossNet);
  return "Hub " + AddressToText({node.Address.Zone, node.BossNet, node.BossNode});
}

void SetHeaders(Window& window, const NodeRecord& node) {
  const std::string title = AddressToText(node.Address);
  const std::string uplink = UplinkText(node);
  if (uplink.empty()) {
    window.SetTitle(title);
  } else {
    window.SetHeader(HeaderPlace::kTopLeft, FrameTitle(title));
    window.SetHeader(HeaderPlace::kTopRight, FrameTitle(uplink));
  }
}

void DrawRows(const Window& window, const NodeRecord& node, const std::vector<InfoRow>& rows) {
  int row = 1;
  for (const InfoRow& info : rows) {
    window.Write(1, row, PadLeft(info.Label, kLabelWidth));
    window.Write(kValueColumn, row++, info.Value);
  }
  const int name_length = static_cast<int>(node.SystemName.size());
  window.Recolour(kValueColumn, 1, name_length, window.Colours().Highlight());
  if (node.Type == NodeType::kPrivate || node.Type == NodeType::kHold || node.Type == NodeType::kDown) {
    const std::string status = RemoveChars(NodeTypeLabel(node.Type), "()");
    window.WriteMarked(kValueColumn + name_length + 1, 1, '(' + Highlighted(status) + ')');
  }
}

NodeInfoResult WaitForClosingKey(AllowSelect select) {
  while (true) {
    RestartKeyTimeout();
    const Key key = WaitKey();
    if (IsSameKey(key, Key::kEnter) && select == AllowSelect::kYes) return NodeInfoResult::kSelected;
    if (key == Key::kAltZ) OsShellHotkey();
    if (key == Key::kAltQ) PushKeyWord(key);
    for (const Key closing : {Key::kEsc, Key::kTab, Key::kShiftTab, Key::kMouseRight, Key::kAltQ}) {
      if (IsSameKey(key, closing)) return NodeInfoResult::kClosed;
    }
  }
}

}  // namespace

NodeInfoResult ShowNodeInformation(const NetAddress& address, BossFallback fallback, AllowSelect select) {
  std::optional<ListedNode> node = LookupNode(address, PhoneLookup::kPriced);
  if (!node && fallback == BossFallback::kYes) node = LookupNode(address.Boss(), PhoneLookup::kPriced);
  if (!node) {
    PopupMessage("No information available", AddressToText(address), {}, kNotListedSeconds);
    return NodeInfoResult::kNotListed;
  }

  const std::vector<InfoRow> rows = RowsOf(*node, g_nodelist.NodeFlagText);
  const int top = CentreRow() - (g_program.IsMailer() ? 2 : 3);
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, top, kWidth, static_cast<int>(rows.size())));
  SetHeaders(window, *node);
  window.SetFooter(select == AllowSelect::kYes ? "Enter-Select  Esc-Abort" : "Esc-Exit");
  window.Show();
  SetCursorShape(CursorShape::kHidden);
  DrawRows(window, *node, rows);
  return WaitForClosingKey(select);
}

}  // namespace qx
