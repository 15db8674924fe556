#include "line/address/node_information.h"

#include <string>
#include <vector>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "line/address/fact_sheet.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/phone_cost.h"
#include "toolkit/command_processor.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kWidth = 73;
constexpr int kLabelWidth = 10;
constexpr int kNotListedSeconds = 20;

struct InfoRow {
  std::string_view Label;
  std::string Value;
};

// A record that the operator entered has no source list, and may have a cost of its own.
bool HasOwnCost(const NodeRecord& node) {
  const std::string lists = {kSourceRawNodelist, kSourcePrivateList, kSourcePointList};
  return NoCharInSet(node.Source, CharSet(lists)) && node.Cost != kCostFromPhoneTable;
}

// The phone table's mark for a number without a price is shown as what it means.
std::string CostText(uint16_t cost) { return cost == kUnknownCost ? "None" : std::to_string(cost); }

// What follows the phone number, for the node that was looked up last.
std::vector<InfoRow> FurtherRows(const NodeRecord& node) {
  const std::string flags = ShortNodeFlagText();
  const PricedPhone call = LookupPhoneCost(node.Phone, TranslatePhone::kYes);
  std::vector<InfoRow> rows;
  if (!g_program.IsMailer() && !node.IsUnpublished()) rows.push_back({"", '(' + call.Phone + ')'});
  rows.push_back({"Cost:", CostText(HasOwnCost(node) ? node.Cost : call.Cost)});
  if (!flags.empty()) rows.push_back({"Flags:", flags});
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

void DrawRows(const Window& window, const NodeRecord& node, const std::vector<InfoRow>& further_rows) {
  FactSheet sheet(window, kLabelWidth);
  sheet.AddSite(node);
  sheet.AddContact(node);
  for (const InfoRow& row : further_rows) sheet.Add(row.Label, row.Value);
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

  const std::vector<InfoRow> rows = FurtherRows(*node);
  const int height = FactSheet::kSiteAndContactRows + static_cast<int>(rows.size());
  const int top = CentreRow() - (g_program.IsMailer() ? 2 : 3);
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, top, kWidth, height));
  SetHeaders(window, *node);
  window.SetFooter(select == AllowSelect::kYes ? "Enter-Select  Esc-Abort" : "Esc-Exit");
  window.Show();
  SetCursorShape(CursorShape::kHidden);
  DrawRows(window, *node, rows);
  return WaitForClosingKey(select);
}

}  // namespace qx
