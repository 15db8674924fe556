#include "nodelist_manager/compile/incorporate_list.h"

#include "foundation/files/same_path.h"
#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "line/nodelist/nodelist_files.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr size_t kBlockSize = 10240;

}  // namespace

bool ListCollector::IncorporateList(const std::string& source, std::string_view separator) {
  const std::string joined = NodelistPath(name_);
  const bool first = ++count_ == 1;
  if (IsSamePath(source, joined)) {
    if (!first) run_.WriteLine("? " + HostPath(source) + " cannot be copied onto itself!");
    return first;
  }
  // The first list was the joined file itself, which the old index still points into.
  if (!first && !staged_.IsStaged(name_) && !Append(joined, "")) return false;
  run_.WriteLine("  - Incorporating " + HostPath(source));
  return Append(source, separator);
}

bool ListCollector::Append(const std::string& source, std::string_view separator) {
  KesFile from;
  if (!KesFileOpen(source, kReadDenyWrite, from)) return Failed(source);

  const bool begun = staged_.IsStaged(name_);
  const std::string target = staged_.Stage(name_);
  KesFile to;
  const bool opened = begun ? KesFileOpen(target, kUpdateDenyAll, to) && KesFileSeek(to, 0, SeekOrigin::kEnd) >= 0
                            : KesFileCreate(target, kUpdateDenyAll, to);
  if (!opened || !KesFileWriteAll(to, separator)) return Failed(target);
  // Installing the staged files syncs it.
  return Copy(from, to) && (KesFileClose(to) || Failed(target));
}

// End-of-file characters are held back until text follows them, so those at the very end are left out.
bool ListCollector::Copy(KesFile& from, KesFile& to) const {
  Bytes block(kBlockSize);
  std::string pending;
  while (true) {
    const int64_t count = KesFileRead(from, block);
    if (count < 0) return Failed(from.Name);
    if (count == 0) return true;
    pending += AsText(block).substr(0, static_cast<size_t>(count));
    const size_t text_length = pending.find_last_not_of(ascii::kSub) + 1;
    if (!KesFileWriteAll(to, std::string_view(pending).substr(0, text_length))) return Failed(to.Name);
    pending.erase(0, text_length);
  }
}

bool ListCollector::Failed(std::string_view path) const {
  run_.WriteLine("? " + FileErrorText(path));
  return false;
}

}  // namespace qx
