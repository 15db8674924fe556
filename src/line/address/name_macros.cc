#include "line/address/name_macros.h"

#include <algorithm>
#include <vector>

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/address/partial_address.h"
#include "startup/config/directories.h"
#include "startup/config/system_setup.h"

namespace qx {
namespace {

constexpr size_t kMaxEntries = 1000;
constexpr int kMaxName = 16;
constexpr int kMaxNameText = 70;
constexpr int kMaxFurtherText = 71;
constexpr int kTextColumnWidth = 40;

NameMacroEntry ParseEntry(std::string line) {
  enum Field { kName, kNameText, kAddress, kFurtherText, kFieldCount };
  if (line.starts_with(',')) line.insert(0, "<empty>");
  std::vector<std::string> fields = SplitWords(line, ",");
  fields.resize(kFieldCount);
  for (std::string& field : fields) field = TrimBlanks(field);

  const NetAddress& main = g_system.MainAddress();
  const std::optional<NetAddress> address =
      fields[kAddress].empty() ? std::nullopt : ParseAddress(ExpandPartialAddress(main, fields[kAddress]), main.Zone);
  return {CutText(fields[kName], kMaxName), CutText(fields[kNameText], kMaxNameText), address.value_or(NetAddress{}),
          CutText(fields[kFurtherText], kMaxFurtherText)};
}

class NameMacroReader : public TextLineReader {
 public:
  // Empty when there is no such file, and after an error box.
  std::vector<NameMacroEntry> ReadAll() {
    const std::string path = SystemFile(kNameMacroFileName);
    if (KesGetFileSize(path).value_or(0) == 0) return {};
    if (Open(path)) ProcessAll();
    if (LastError() == KesErrorCode::kNone) return std::move(entries_);
    ShowMessageBox(path, LastError(), MessageKind::kError);
    return {};
  }

 private:
  bool ProcessLine(const std::string& line) override {
    entries_.push_back(ParseEntry(TrimBlanks(ExpandMacros(line))));
    return entries_.size() < kMaxEntries;
  }

  std::vector<NameMacroEntry> entries_;
};

class NameMacroList : public BrowserList {
 public:
  NameMacroList(const std::vector<NameMacroEntry>& entries, const BrowseOptions& options)
      : BrowserList(static_cast<int>(entries.size()), "Name Macros", options), entries_(entries) {
    size_t longest_name = 0;
    size_t longest_text = 0;
    for (const NameMacroEntry& entry : entries) {
      longest_name = std::max(longest_name, entry.Name.size());
      longest_text = std::max(longest_text, entry.NameText.size());
    }
    if (longest_text > kTextColumnWidth) name_width_ = static_cast<int>(longest_name);
  }

  const NameMacroEntry& Current() const { return At(Choice()); }

 private:
  const NameMacroEntry& At(int item) const { return entries_[static_cast<size_t>(item)]; }

  PickItem Item(int item) const override {
    const NameMacroEntry& entry = At(item);
    return {' ' + FitText(entry.Name, name_width_) + ' ' +
            FitText(entry.NameText, kTextColumnWidth + kMaxName - name_width_) + ' ' + SearchNumber(item)};
  }

  std::string SearchName(int item) const override { return At(item).Name; }

  std::string SearchNumber(int item) const override {
    return At(item).Address.Zone != 0 ? AddressToText(At(item).Address) : "";
  }

  bool Inspect(int item, AllowSelect /*select*/) const override {
    ShowNodeInformation(At(item).Address, BossFallback::kYes);
    return false;
  }

  const std::vector<NameMacroEntry>& entries_;
  int name_width_ = kMaxName;  // Short names give their room to long texts.
};

std::optional<std::string> AskInternetRecipient() {
  constexpr int kWidth = 69;
  constexpr int kFieldColumn = 11;
  Window window(Rect::OfSize(CentreColumn() - kWidth / 2, CentreRow() - 1, kWidth, 3));
  window.SetTitle("Internet Recipient");
  window.SetFooter("Esc-Abort");
  window.Show();
  window.Write(2, 2, "Address:");
  const EditResult result = EditLine({.Column = window.ColumnOnScreen(kFieldColumn),
                                      .Row = window.RowOnScreen(2),
                                      .MaxLen = kWidth - kFieldColumn,
                                      .Options = EditFlag::kEscCancels},
                                     {});
  if (!result.Entered() || result.Text.empty()) return std::nullopt;
  return result.Text;
}

// None when the operator gives no recipient for an entry that needs one.
std::optional<NameMacroEntry> TakeEntry(NameMacroEntry entry) {
  constexpr std::string_view kOpenEnd = "/?";
  std::string& text = entry.NameText;
  if (!text.starts_with('@') || !text.ends_with(kOpenEnd) || text.find('/') != text.size() - kOpenEnd.size()) {
    return entry;
  }
  const std::optional<std::string> recipient = AskInternetRecipient();
  if (!recipient) return std::nullopt;
  text.pop_back();
  text = (text == "@/" ? "@" : text) + *recipient;
  return entry;
}

}  // namespace

std::optional<NameMacroEntry> NameMacroSearch(std::string_view typed, BrowseOptions options) {
  const std::vector<NameMacroEntry> entries = NameMacroReader().ReadAll();
  if (entries.empty()) return std::nullopt;

  const std::string name = CutText(typed.substr(typed.starts_with(kNameMacroMark) ? 1 : 0), kMaxName);
  const auto begins = [&](const NameMacroEntry& entry) {
    return !name.empty() && StartsWithIgnoreCase(entry.Name, name);
  };
  const auto equals = [&](const NameMacroEntry& entry) { return begins(entry) && entry.Name.size() == name.size(); };
  auto start = std::ranges::find_if(entries, equals);
  if (start != entries.end() && std::ranges::count_if(entries, begins) == 1) return TakeEntry(*start);
  if (start == entries.end()) start = std::ranges::find_if(entries, begins);

  options.Compact = false;
  options.HelpInFrame = true;
  NameMacroList list(entries, options);
  if (start != entries.end()) list.SetChoice(static_cast<int>(start - entries.begin()));
  list.SetSearchText(name);
  while (true) {
    const Command command = list.Run();
    if (command == Command::kQuit) return std::nullopt;
    if (command == Command::kF2) return NameMacroEntry{.NameText = std::string(typed)};
    if (command != Command::kSelect) continue;
    if (std::optional<NameMacroEntry> entry = TakeEntry(list.Current())) return entry;
  }
}

}  // namespace qx
