/*
 * Turns a typed name into a key for the index of names, collects the entries that begin with it,
 * and lets the operator pick one. Each entry is joined with its node record while collecting, so
 * drawing the rows needs neither index nor nodelist. When the key with the last word in front
 * finds nothing, the name is tried again in the order in which it was typed. The list fixes its
 * column widths once, in the constructor, and every row relies on them.
 */
#include "line/address/userlist_browser.h"

#include <algorithm>
#include <vector>

#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"

namespace qx {
namespace {

constexpr size_t kMaxMatches = 512;
constexpr int kMaxSysop = 30;
constexpr int kMaxSystemName = 29;
constexpr int kMaxAddress = 23;

struct UserlistBrowserItem {
  NetAddress Address;
  NodeType Type = NodeType::kNode;
  std::string SystemName;
  std::string Sysop;
};

// The name as the index has it: "DOE JOHN".
std::string UserSearchKey(std::string_view name) {
  // The last word moves to the front: "John Doe" becomes "DOE JOHN". A single word stays as it is.
  std::string key = UpperCaseStr(name);
  if (const size_t blank = key.rfind(' '); blank != std::string::npos && blank > 0) {
    key = key.substr(blank + 1) + ' ' + key.substr(0, blank);
  }
  return RemoveChar(CutText(key, UserKey::kNameSize), ',');
}

std::vector<UserlistBrowserItem> CollectUserMatches(const std::string& prefix) {
  std::vector<UserlistBrowserItem> items;
  UserlistCursor cursor;
  // The walk ends at the first key without the prefix, so it relies on matching keys lying next to
  // each other.
  for (auto entry = cursor.Search(prefix); entry && entry->Key.Name.starts_with(prefix) && items.size() < kMaxMatches;
       entry = cursor.Next()) {
    const std::optional<NodeRecord> node = ReadNodeByReference(entry->Reference);
    // An entry whose node record cannot be read is still listed, with its address and type from
    // the key and the unknown name for both texts.
    items.push_back({entry->Key.Address, entry->Key.Type,
                     CutText(node ? node->SystemName : kUnknownName, kMaxSystemName),
                     CutText(node ? node->Sysop : kUnknownName, kMaxSysop)});
  }
  return items;
}

class UserlistBrowserList : public BrowserList {
 public:
  // The base class is initialised before `items_`, so the count is taken while `items` is still
  // full. The columns must be fitted to the texts before the spare width is shared out.
  UserlistBrowserList(std::string_view name, std::vector<UserlistBrowserItem> items, const BrowseOptions& options)
      : BrowserList(static_cast<int>(items.size()), "Userlist browser (" + std::string(name) + ')', options),
        items_(std::move(items)) {
    FitColumns();
    SpreadColumns();
  }

  const UserlistBrowserItem& Current() const { return At(Choice()); }

  // Both the address and the start of the sysop's name must agree. Without such an entry the
  // choice stays where it was.
  void SelectInitial(std::string_view name, const NetAddress& address) {
    const auto found = std::ranges::find_if(items_, [&](const UserlistBrowserItem& item) {
      return item.Address == address && StartsWithIgnoreCase(item.Sysop, name);
    });
    if (found != items_.end()) SetChoice(static_cast<int>(found - items_.begin()));
  }

 private:
  const UserlistBrowserItem& At(int item) const { return items_[static_cast<size_t>(item)]; }

  void FitColumns() {
    for (const UserlistBrowserItem& item : items_) {
      sysop_width_ = std::max(sysop_width_, static_cast<int>(item.Sysop.size()) + 1);
      address_width_ = std::max(address_width_, static_cast<int>(AddressToText(item.Address).size()) + 1);
      name_width_ = std::max(name_width_, static_cast<int>(item.SystemName.size()));
    }
  }

  // The three limits add up to more than the list is wide, so the spare columns do run out.
  void SpreadColumns() {
    // Checked again before every single column, so widening stops as soon as the sum reaches
    // `kWidth`.
    const auto has_spare = [this] { return sysop_width_ + address_width_ + name_width_ < kWidth; };
    const auto widen = [&has_spare](int& width, int limit) {
      if (has_spare() && width < limit) ++width;
    };
    // The system name grows only in even rounds: two full rounds give it one column and the others
    // two each, until they reach their limits. The loop ends only because 29 + 24 + 31 is not less
    // than `kWidth`; keep that so when changing a limit.
    for (int round = 0; has_spare(); ++round) {
      if (round % 2 == 0) widen(name_width_, kMaxSystemName);
      widen(address_width_, kMaxAddress + 1);
      widen(sysop_width_, kMaxSysop + 1);
    }
  }

  PickItem Item(int item) const override {
    const UserlistBrowserItem& entry = At(item);
    const std::string text = ' ' + PadRight(entry.Sysop, sysop_width_) + PadRight(SearchNumber(item), address_width_) +
                             CutText(entry.SystemName, static_cast<size_t>(name_width_ - 1));
    const std::string label = NodeTypeLabel(entry.Type);
    if (label.empty()) return {text};
    // The label ends at the right edge, after one blank. A text too long for the room is cut, and
    // loses its trailing blanks, rather than the label.
    const size_t room = kWidth - label.size() - 1;
    return {(text.size() > room ? TrimTrailing(CutText(text, room)) : PadRight(text, static_cast<int>(room))) + ' ' +
            label};
  }

  std::string SearchName(int item) const override {
    const std::string name = TrimBlanks(At(item).Sysop);
    // Gives the surname: "John Doe" yields "Doe". Without a blank `rfind` returns npos, and npos +
    // 1 is 0, so the whole name is returned.
    return name.substr(name.rfind(' ') + 1);
  }

  std::string SearchNumber(int item) const override { return AddressToText(At(item).Address); }

  bool Inspect(int item, AllowSelect select) const override {
    return ShowNodeInformation(At(item).Address, BossFallback::kNo, select) == NodeInfoResult::kSelected;
  }

  std::vector<UserlistBrowserItem> items_;
  int sysop_width_ = 0;
  int address_width_ = 0;
  // Starts at 1 because `Item` subtracts 1 from it, which must not go below zero when all names
  // are empty.
  int name_width_ = 1;
};

}  // namespace

UserlistChoice BrowseUserlist(std::string_view name, const NetAddress& known, const BrowseOptions& options) {
  using Outcome = UserlistChoice::Outcome;
  // An empty name would be a prefix of every key.
  if (name.empty() || !g_nodelist.UserlistOpen) return {Outcome::kCancelled};

  std::vector<UserlistBrowserItem> items = CollectUserMatches(UserSearchKey(name));
  // Serves names given surname first: "Doe, John" was first looked up as "JOHN DOE" and is now
  // looked up as "DOE JOHN".
  if (items.empty()) items = CollectUserMatches(RemoveChar(UpperCaseStr(name), ','));
  if (items.empty()) return {Outcome::kNotFound};

  UserlistBrowserList list(name, std::move(items), options);
  list.SelectInitial(name, known);
  while (true) {
    const Command command = list.Run();
    if (command == Command::kSelect) return {Outcome::kChosen, list.Current().Address, list.Current().Sysop};
    if (command == Command::kF2) return {Outcome::kManualEntry};
    if (command == Command::kQuit) return {Outcome::kCancelled};
  }
}

}  // namespace qx
