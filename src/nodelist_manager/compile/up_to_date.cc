/*
 * Decides whether the nodelist must be compiled and from which sources. The check picks the newest
 * raw nodelist, then goes from damage, through a forced compile, to stale files. The first reason
 * found ends the search and hands the sources back, so the operator is asked only when nothing
 * calls for a compile.
 */
#include "nodelist_manager/compile/up_to_date.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/text/numbers.h"
#include "line/nodelist/node_record.h"
#include "line/nodelist/nodelist_files.h"
#include "nodelist_manager/compile/control_file.h"
#include "nodelist_manager/compile/newest_file.h"
#include "nodelist_manager/manager_state.h"
#include "platform/keyboard.h"

namespace qx {
namespace {

constexpr std::string_view kUpToDate = "The nodelist files are up-to-date.";

// A time that cannot be read counts as a reason to compile.
bool IsNewer(const std::string& path, std::string_view than_name) {
  const std::optional<UnixTime> time = KesGetFileTime(path);
  const std::optional<UnixTime> other = KesGetFileTime(NodelistPath(than_name));
  return !time || !other || *time > *other;
}

// An empty file, or one that ends inside a record (two and a half records, say), is deleted and
// forces a compile. A size that cannot be read is no damage.
bool DeleteDamagedInternalDatabase() {
  const std::string path = NodelistPath(kInternalDatabaseName);
  const std::optional<int64_t> size = KesGetFileSize(path);
  if (!size || (*size != 0 && *size % NodeRecord::kSize == 0)) return false;
  KesDeleteFile(path);
  return true;
}

bool IndexesAreStale(const CompileSources& sources) {
  const std::string compiled = ReadNodelistIndexHeader().Extension;
  if (DigitsToWord(compiled) != DigitsToWord(sources.Extension) || !KesFileExists(RawNodelistPath(compiled))) {
    return true;
  }
  // Without a raw nodelist the private list is the main source.
  const std::string source = sources.RawNodelist.value_or(NodelistPath(kPrivateListName));
  // These lists are optional: without the existence test, a missing one would count as newer and
  // force a compile each time.
  const auto list_changed = [](std::string_view name) {
    return KesFileExists(NodelistPath(name)) && IsNewer(NodelistPath(name), kUserIndexName);
  };
  return IsNewer(source, kAddressIndexName) || IsNewer(source, kUserIndexName) || list_changed(kPrivateListName) ||
         list_changed(kPointListName);
}

bool CompileAnyway(const CompileRun& run) {
  // A plain compile command gets no question, only the message and the exit level.
  if (g_manager.Verb != ManagerVerb::kCompile && HasKeyboard()) {
    return run.AskYesOrNo(std::string(kUpToDate) + " Compile anyway (Y,N)? ");
  }
  run.WriteLine(kUpToDate);
  g_manager.ExitErrorLevel = ManagerResult::kUpToDate;
  return false;
}

}  // namespace

std::optional<CompileSources> CheckNodelistUpToDate(CompileRun& run) {
  CompileSources sources{FindNewestFile(RawNodelistPath("???")), std::string(NodelistIndexHeader::kNoRawNodelist)};
  if (sources.RawNodelist) sources.Extension = FileExtensionOf(*sources.RawNodelist);

  if (DeleteDamagedInternalDatabase()) return sources;
  if (sources.RawNodelist && !KesGetFileTime(*sources.RawNodelist)) {
    run.FailOnFile(*sources.RawNodelist, KesErrorCode::kFileNotFound);
    return std::nullopt;
  }
  // The order matters: `CompileAnyway` may prompt or set the exit level, so it must stay last.
  const bool wanted = g_manager.Verb == ManagerVerb::kForceCompile || IndexesAreStale(sources) ||
                      IsNewer(NodelistPath(kControlFileName), kPhoneDataName) || CompileAnyway(run);
  if (!wanted) return std::nullopt;
  return sources;
}

}  // namespace qx
