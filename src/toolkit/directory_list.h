// The list of files and directories that the file dialogs walk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "toolkit/pick_list.h"

namespace qx {

struct DirectoryListOptions {
  // Which of read-only files, hidden entries and devices are listed as well.
  Flags<KesFileAttr> Admitted = {};
  bool DirectoriesOnly = false;
};

// A list, in columns, of the files that match a mask. Before them stand the parent directory and all subdirectories,
// as "[-NAME-]"; selecting one of those leads into it, so `kSelect` always means a file.
class DirectoryList : public PickList {
 public:
  static constexpr std::string_view kParent = "..";

  DirectoryList(const Rect& interior, const DirectoryListOptions& options, const WindowStyle& style = g_window_style);

  // `mask` is a full path. After a failure the list is as it was.
  [[nodiscard]] KesErrorCode Read(std::string_view mask);

  std::string Mask() const { return directory_ + pattern_; }
  // Ends in a separator.
  const std::string& Directory() const { return directory_; }
  const std::vector<FileInfo>& Entries() const { return entries_; }
  // The entry under the bar; null in an empty list.
  const FileInfo* Current() const;

 protected:
  // The operator has selected a directory; `mask` is the present one, moved there.
  virtual void EnterDirectory(const std::string& mask) { static_cast<void>(Read(mask)); }

  PickItem Item(int item) const override;
  std::optional<std::string> ItemSearchText(int item) const override;
  std::optional<Command> Step(Command command) override;

 private:
  bool Admits(const FileInfo& entry) const;

  DirectoryListOptions filter_;
  std::string directory_;
  std::string pattern_;
  std::vector<FileInfo> entries_;
};

inline bool IsDirectoryEntry(const FileInfo& entry) { return entry.Attr.Has(KesFileAttr::kDirectory); }

}  // namespace qx
