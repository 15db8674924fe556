#include "foundation/dialogs/file_selection.h"

#include <algorithm>

#include "foundation/dialogs/file_list_window.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/files/text_line_reader.h"
#include "foundation/text/macros.h"

namespace qx {
namespace {

class FileListReader : public TextLineReader {
 public:
  explicit FileListReader(FileSelection& selection) : selection_(selection) {}

  bool SelectionFull() const { return full_; }

 protected:
  bool ProcessLine(const std::string& line) override {
    const std::string mask = ExpandMacros(line);
    for (const KesFindResult& entry : FindFiles(mask, kFindPlainFiles | KesFileAttr::kDirectory)) {
      full_ = !selection_.Add(CapitalisedPath(ExpandPathName(DirectoryPart(mask) + entry.Name)), entry.Size);
      if (full_) break;
    }
    return !full_;
  }

 private:
  FileSelection& selection_;
  bool full_ = false;
};

}  // namespace

bool FileSelection::Add(std::string_view name, int64_t size) {
  if (name.empty() || std::ranges::find(names_, name) != names_.end()) return true;
  if (Count() == kMaxFiles) return false;
  names_.emplace_back(name);
  total_size_ += size;
  return true;
}

KesErrorCode FileSelection::AddListFile(std::string_view list_name) {
  FileListReader reader(*this);
  if (!reader.Open(list_name, kReadDenyWrite)) return reader.LastError();
  reader.ProcessAll();
  return reader.SelectionFull() ? KesErrorCode::kOutOfMemory : reader.LastError();
}

void FileSelection::Delete(int index) {
  const auto name = names_.begin() + index;
  total_size_ = std::max<int64_t>(0, total_size_ - KesGetFileSize(*name).value_or(0));
  names_.erase(name);
}

}  // namespace qx
