/*
 * Asks for an address or a user name until it leads to a node that the user accepts, or until the
 * user gives up. Run drives the rounds: AskText reads the entry, Resolve turns it into an address
 * by way of macros, the nodelist or the userlist, FindNode looks that up, and ShowNode,
 * PassesWarnings and AskScript follow. The options given to the constructor switch steps and
 * warnings on. The outcome is kept in node_ and script_, which each run clears first.
 */
#include "line/address/address_dialog.h"

#include <algorithm>
#include <vector>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/dialogs/file_picker.h"
#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/dialogs/notices.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/input/key_wait.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "foundation/time/deadline.h"
#include "line/address/name_macros.h"
#include "line/address/nodelist_browser.h"
#include "line/address/partial_address.h"
#include "line/address/userlist_browser.h"
#include "line/modem/dial_number.h"
#include "line/nodelist/node_lookup.h"
#include "startup/config/directories.h"
#include "startup/config/system_setup.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

constexpr int kWidth = 61;
constexpr int kRows = 5;
constexpr int kRowsWithScript = 9;
constexpr int kLabelColumn = 2;
constexpr int kFieldColumn = 11;
constexpr int kAddressRow = 2;
constexpr int kNodeRow = 4;  // The help line, until a node takes this row and the next.
constexpr int kScriptRow = 7;
constexpr int kScriptHelpRow = 9;

constexpr int kMaxText = 36;
constexpr int kMaxTypedScript = 8;
constexpr size_t kMaxScriptName = 12;
constexpr int kComplaintSeconds = 3;
// In tenths, so 20 seconds, while kComplaintSeconds above counts whole seconds.
constexpr int kWarningTenths = 20 * kTenthsPerSecond;

// One of these in the entry makes Resolve search for a user name; without them it reads an
// address.
constexpr CharSet kNameLetters = kLetters | CharSet::Range(0x80, 0xA5);
constexpr Flags<NodeFlag> kRequestFlags =
    NodeFlag::kXa | NodeFlag::kXb | NodeFlag::kXc | NodeFlag::kXp | NodeFlag::kXr | NodeFlag::kXw | NodeFlag::kXx;

Rect DialogArea(Flags<AddressOption> options) {
  const int rows = options.Has(AddressOption::kAskScript) ? kRowsWithScript : kRows;
  return Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - rows / 2, kWidth, rows);
}

PhoneLookup PhoneLookupOf(Flags<AddressOption> options) {
  // kPriceListedPhone has an effect just together with kPhoneAsListed.
  if (!options.Has(AddressOption::kPhoneAsListed)) return PhoneLookup::kTranslated;
  return options.Has(AddressOption::kPriceListedPhone) ? PhoneLookup::kPriced : PhoneLookup::kAsListed;
}

std::vector<std::string> WarningsAbout(const NodeRecord& node, Flags<AddressOption> options) {
  std::vector<std::string> warnings;
  if (options.Has(AddressOption::kWarnUndialable)) {
    // An unpublished number is reported in place of Hold or Down, so this option adds at most one
    // warning.
    if (node.IsUnpublished()) {
      warnings.emplace_back("System has unpublished telephone number");
    } else if (node.Type == NodeType::kHold || node.Type == NodeType::kDown) {
      warnings.emplace_back(R"(System is "Down" or "Hold")");
    }
  }
  if (options.Has(AddressOption::kWarnMailOnly) && node.FlagBits.Has(NodeFlag::kMo)) {
    warnings.emplace_back("System indicates mail only");
  }
  if (options.Has(AddressOption::kWarnNoCm) && !node.FlagBits.Has(NodeFlag::kCm)) {
    warnings.emplace_back("System does not indicate CM support");
  }
  if (options.Has(AddressOption::kWarnNoRequests) && !node.FlagBits.Has(kRequestFlags)) {
    warnings.emplace_back("System does not indicate file request support");
  }
  return warnings;
}

// The script of that name, or else one picked from those that match it; empty for none.
std::string FindScript(const std::string& typed) {
  const std::string name = FileNamePart(typed);
  const std::string path = SystemFile(Contains(name, '.') ? name : name + ".SCR");
  // When there is no such file, the same path serves the picker as its pattern.
  const std::optional<std::string> found = KesFileExists(path) ? path : PickFileFromDirectory({}, "Script", path);
  return CutText(FileNamePart(found.value_or("")), kMaxScriptName);
}

}  // namespace

AddressDialog::AddressDialog(std::string_view title, Flags<AddressOption> options)
    : title_(title), options_(options), window_(DialogArea(options)) {
  window_.SetTitle(title);
  window_.SetFooter("Esc-Abort");
}

std::optional<NetAddress> AddressDialog::Run(const NetAddress& initial) {
  node_ = {};
  script_.clear();
  std::string text = last_text_;
  if (options_.Has(AddressOption::kStartWithAddress) && initial.Zone != 0) text = AddressToText(initial);

  // The address of the last round that gave one; the userlist browser receives it when the user
  // tries again.
  NetAddress known;
  // Failures and refused warnings lead back to the prompt with the current text. Esc there or at
  // the script question ends the run without a result.
  while (const std::optional<std::string> entered = AskText(text)) {
    // An empty entry counts as "?", the mark that Resolve hands to the nodelist browser. The
    // expanded text replaces the entry, so the next prompt shows the result of its macros.
    text = ExpandMacros(entered->empty() ? "?" : *entered);
    const std::optional<NetAddress> address = text.empty() ? std::nullopt : Resolve(text, known);
    if (!address) continue;
    known = *address;

    const std::optional<NodeRecord> node = FindNode(*address);
    if (!node) {
      Complain(text + " is not a valid address.");
      continue;
    }
    ShowNode(*node);
    if (!PassesWarnings(*node)) continue;
    if (!AskScript(node->Address)) break;
    // Set after the last question, so an aborted run leaves node_ empty. The address returned is
    // that of the record, which need not be the typed one when FindNode fell back on the boss.
    node_ = *node;
    return node_.Address;
  }
  return std::nullopt;
}

std::optional<std::string> AddressDialog::AskText(std::string_view text) {
  window_.Show();
  window_.Clear();
  window_.Write(kLabelColumn, kAddressRow, "Address:");
  window_.Write(kLabelColumn, kNodeRow, "Enter network address or user name search string.");
  RestartKeyTimeout();
  const EditResult result = EditLine({.Column = window_.ColumnOnScreen(kFieldColumn),
                                      .Row = window_.RowOnScreen(kAddressRow),
                                      .MaxLen = kMaxText,
                                      .Options = EditFlag::kEscCancels},
                                     CutText(text, kMaxText));
  if (!result.Entered()) return std::nullopt;
  // The entry as typed, before Run expands the macros in it.
  if (options_.Has(AddressOption::kRememberText)) last_text_ = result.Text;
  return result.Text;
}

// `text` goes both ways: a completed address or the chosen sysop's name replaces the entry and
// appears in a complaint or in the next prompt. No result makes Run ask again.
std::optional<NetAddress> AddressDialog::Resolve(std::string& text, const NetAddress& known) const {
  const BrowseOptions browsing{
      .Select = options_.Has(AddressOption::kBrowseOnly) ? AllowSelect::kNo : AllowSelect::kYes,
      .ManualEntry = options_.Has(AddressOption::kManualEntry),
      .Compact = options_.Has(AddressOption::kCompactLists)};
  // Must come first: without this branch, a letter behind the mark would send the text to the
  // userlist.
  if (text.starts_with(kNameMacroMark)) {
    const std::optional<NameMacroEntry> macro = NameMacroSearch(text, browsing);
    return macro ? std::optional(macro->Address) : std::nullopt;
  }

  if (NoCharInSet(text, kNameLetters)) {
    const NetAddress& main = g_system.MainAddress();
    text = ExpandPartialAddress(main, RemoveChar(text, ' '));
    if (Contains(text, '?')) return BrowseNodelist(text, browsing);
    // What cannot be parsed becomes an empty address and not none, so that Run goes on to FindNode
    // and can complain; with none it would ask again without a word.
    return ParseAddress(text, main.Zone).value_or(NetAddress{});
  }

  const UserlistChoice choice = BrowseUserlist(text, known, browsing);
  switch (choice.Result) {
    case UserlistChoice::Outcome::kChosen:
      text = choice.Sysop;
      return choice.Address;
    case UserlistChoice::Outcome::kManualEntry:
      return choice.Address;
    case UserlistChoice::Outcome::kNotFound:
      Complain("No names matching \"" + text + "\"!");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<NodeRecord> AddressDialog::FindNode(const NetAddress& address) const {
  if (address.Zone == 0 || address.Net == 0) return std::nullopt;
  if (std::optional<NodeRecord> node = LookupNode(address, PhoneLookupOf(options_))) return node;
  // For a point that was not found, the search for its boss is final: if that fails too,
  // kAcceptUnlisted is not looked at.
  if (options_.Has(AddressOption::kAcceptBoss) && address.Point != 0) {
    return LookupNode(address.Boss(), PhoneLookup::kTranslated);
  }
  if (!options_.Has(AddressOption::kAcceptUnlisted)) return std::nullopt;
  // They are still those of the node that was found last.
  g_nodelist.NodeFlagText.clear();
  return NodeRecord{.Address = address};
}

void AddressDialog::ShowNode(const NodeRecord& node) const {
  // Split just to drop the dial prefix from what is shown; the node itself keeps its number.
  DialParts phone = SplitPhoneNumber(node.Phone, SplitSuffix::kYes);
  phone.DialPrefix.clear();

  // Two rows high from kNodeRow on, so clearing it removes the help line that AskText wrote.
  const Pane lines(Rect::OfSize(window_.ColumnOnScreen(kLabelColumn), window_.RowOnScreen(kNodeRow), kWidth - 2, 2),
                   window_.Colours());
  lines.Clear();
  lines.Write(1, 1, node.SystemName, lines.Colours().Highlight());
  lines.WriteRight(1, AddressToText(node.Address));
  lines.Write(1, 2, node.Location);
  lines.WriteRight(2, ' ' + phone.Shown());
}

bool AddressDialog::PassesWarnings(const NodeRecord& node) const {
  const std::string system = node.SystemName + ", " + AddressToText(node.Address);
  // Stops at the first warning that is not confirmed; a node without warnings passes at once.
  return std::ranges::all_of(WarningsAbout(node, options_), [&](const std::string& warning) {
    return Confirm({title_, warning, system, kWarningTenths}, DefaultAnswer::kCancel);
  });
}

bool AddressDialog::AskScript(const NetAddress& address) {
  // Without a script file to choose from there is no question, and the run goes on with an empty
  // script_.
  if (!options_.Has(AddressOption::kAskScript) || !KesFileMatchExists(SystemFile("*.SCR"))) return true;
  window_.Write(kLabelColumn, kScriptRow, "Script:");
  window_.WriteMarked(kLabelColumn, kScriptHelpRow,
                      "Enter script name (*.SCR for list) or " + Highlighted("Enter") + " for none.");
  // Repeats while FindScript comes back empty, as when nothing was picked. An empty entry leaves
  // the loop and means no script; Esc returns false, and Run then gives up the node as well.
  while (script_.empty()) {
    RestartKeyTimeout();
    const EditResult result = EditLine({.Column = window_.ColumnOnScreen(kFieldColumn),
                                        .Row = window_.RowOnScreen(kScriptRow),
                                        .MaxLen = kMaxTypedScript,
                                        .Options = EditFlag::kUpcase | EditFlag::kEscCancels,
                                        .Allowed = kFileNameChars},
                                       DefaultScriptName(address));
    if (!result.Entered()) return false;
    if (result.Text.empty()) break;
    script_ = FindScript(result.Text);
  }
  return true;
}

void AddressDialog::Complain(std::string_view text) const { PopupMessage(text, title_, "Esc-Exit", kComplaintSeconds); }

}  // namespace qx
