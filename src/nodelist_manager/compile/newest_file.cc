/*
 * Picks the newest file that matches a mask, leaving archives out unless the mask asks for them.
 */
#include "nodelist_manager/compile/newest_file.h"

#include "foundation/files/find.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

bool HasArchiveExtension(std::string_view path) {
  const std::string extension = FileExtensionOf(path);
  return !extension.empty() && (kLetters - "Pp").Has(extension.front());
}

}  // namespace

std::optional<std::string> FindNewestFile(const std::string& mask) {
  const bool archives_wanted = HasArchiveExtension(mask);
  std::optional<std::string> newest;
  UnixTime newest_time = 0;
  for (const KesFindResult& file : FindFiles(mask, kFindPlainFiles)) {
    // Of files with equal times the first one found stays. Testing newest as well lets a file with
    // time 0 be chosen.
    if ((archives_wanted || !HasArchiveExtension(file.Name)) && (!newest || file.WriteTime > newest_time)) {
      // The directory comes from the mask and is put before the bare name.
      newest = DirectoryPart(mask) + file.Name;
      newest_time = file.WriteTime;
    }
  }
  return newest;
}

}  // namespace qx
