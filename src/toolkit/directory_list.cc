#include "toolkit/directory_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qx {
namespace {

constexpr std::string_view kSeparators = "\\/";
// A name of eight and three characters with a blank on each side.
constexpr size_t kMinItemWidth = 14;

// The directory above one that ends in a separator; empty for the root.
std::string ParentOf(std::string_view directory) {
  directory.remove_suffix(std::min<size_t>(1, directory.size()));
  return std::string(directory.substr(0, directory.find_last_of(kSeparators) + 1));
}

std::string Label(const FileInfo& entry) { return IsDirectoryEntry(entry) ? "[-" + entry.Name + "-]" : entry.Name; }

}  // namespace

DirectoryList::DirectoryList(const Rect& interior, const DirectoryListOptions& options, const WindowStyle& style)
    : PickList(interior, 0, {.Typing = TypedKeys::kTypeAhead, .ScrollBar = true}, style), filter_(options) {}

KesErrorCode DirectoryList::Read(std::string_view mask) {
  const std::string directory(mask.substr(0, mask.find_last_of(kSeparators) + 1));
  std::vector<FileInfo> everything;
  std::vector<FileInfo> matches;
  KesErrorCode error = ListMatches(directory + '*', everything);
  if (error == KesErrorCode::kNone && !filter_.DirectoriesOnly) error = ListMatches(mask, matches);
  if (error != KesErrorCode::kNone) return error;

  pattern_ = mask.substr(directory.size());
  directory_ = directory;
  entries_.clear();
  if (!ParentOf(directory_).empty())
    entries_.push_back({.Name = std::string(kParent), .Attr = KesFileAttr::kDirectory});
  std::ranges::copy_if(everything, std::back_inserter(entries_),
                       [this](const FileInfo& entry) { return IsDirectoryEntry(entry) && Admits(entry); });
  std::ranges::copy_if(matches, std::back_inserter(entries_),
                       [this](const FileInfo& entry) { return !IsDirectoryEntry(entry) && Admits(entry); });

  size_t width = kMinItemWidth;
  for (const FileInfo& entry : entries_) width = std::max(width, Label(entry).size() + 2);
  SetItemWidth(static_cast<int>(width));
  SetCount(static_cast<int>(entries_.size()));
  SetChoice(0);
  ClearSearch();
  return KesErrorCode::kNone;
}

bool DirectoryList::Admits(const FileInfo& entry) const {
  Flags<KesFileAttr> special = KesFileAttr::kHidden | KesFileAttr::kSystem;
  // A directory that cannot be written to may still lead to one that can.
  if (!IsDirectoryEntry(entry)) special.Set(KesFileAttr::kReadOnly);
  return !entry.Attr.Has(special.Without(filter_.Admitted));
}

const FileInfo* DirectoryList::Current() const {
  return entries_.empty() ? nullptr : &entries_[static_cast<size_t>(Choice())];
}

PickItem DirectoryList::Item(int item) const { return {' ' + Label(entries_[static_cast<size_t>(item)])}; }

std::optional<std::string> DirectoryList::ItemSearchText(int item) const {
  return entries_[static_cast<size_t>(item)].Name;
}

std::optional<Command> DirectoryList::Step(Command command) {
  const std::optional<Command> exit = PickList::Step(command);
  if (exit != Command::kSelect || !IsDirectoryEntry(*Current())) return exit;
  const std::string& name = Current()->Name;
  EnterDirectory((name == kParent ? ParentOf(directory_) : directory_ + name + '\\') + pattern_);
  return std::nullopt;
}

}  // namespace qx
