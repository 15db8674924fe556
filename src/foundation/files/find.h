// Directory searches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/kes_error.h"
#include "platform/file_system.h"

namespace qx {

// Name (without directory), Attr, Size and WriteTime. A size can exceed what an open accepts.
using KesFindResult = FileInfo;

// Hidden files, devices ("system") and directories are found only when the filter names them.
inline constexpr Flags<KesFileAttr> kFindPlainFiles = KesFileAttr::kReadOnly | KesFileAttr::kArchive;
inline constexpr Flags<KesFileAttr> kFindAllFiles = kFindPlainFiles | KesFileAttr::kHidden | KesFileAttr::kSystem;

// One search. It hands out, sorted by name, the entries that existed at FindFirst; never "." or "..".
class kes_FindClass {
 public:
  // An empty mask is "*.*".
  explicit kes_FindClass(std::string_view mask, Flags<KesFileAttr> filter = kFindAllFiles);

  // False with kNoMoreFiles when nothing, or nothing more, matches; any other error is a real failure.
  bool FindFirst(KesFindResult& result);
  bool FindNext(KesFindResult& result);
  void FindClose();

  int FindMatchCount() const { return static_cast<int>(entries_.size()); }
  KesErrorCode FetchLastKesIORC() const { return last_error_; }

 private:
  bool FailWith(KesErrorCode error);

  std::string mask_;
  Flags<KesFileAttr> filter_;
  std::vector<KesFindResult> entries_;
  size_t next_ = 0;
  KesErrorCode last_error_ = KesErrorCode::kNone;
};

// A whole search at once. LastKesError is kNoMoreFiles afterwards unless the directory could not be read.
std::vector<KesFindResult> FindFiles(std::string_view mask, Flags<KesFileAttr> filter = kFindAllFiles);

// False with kFileNotFound when no file matches.
bool KesFileMatchExists(std::string_view mask);

// Deletes the matching files that can be deleted.
void KesDeleteMatching(std::string_view mask);

}  // namespace qx
