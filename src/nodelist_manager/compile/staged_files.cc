#include "nodelist_manager/compile/staged_files.h"

#include <algorithm>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "line/nodelist/nodelist_files.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

// NODELIST.TMX for NODELIST.QXX, PHONE.TMA for PHONE.QXA, QXNET.TMT for QXNET.PVT. No wildcard of a compile takes such
// a file for a source, since its extension looks like that of an archive.
std::string TemporaryName(std::string_view name) { return ForceExtension(name, std::string("TM") + name.back()); }

std::string TemporaryPath(std::string_view name) { return NodelistPath(TemporaryName(name)); }

bool ReportRenameFailure(CompileRun& run, std::string_view name) {
  const std::string detail = "? " + FileErrorText(TemporaryName(name) + " ==> " + std::string(name));
  run.Report("? Unable to rename temporary nodelist file to permanent file");
  return run.Fail(detail);
}

bool SyncContents(const std::string& path) {
  KesFile file;
  return KesFileOpen(path, kReadDenyNone, file) && KesFileFlush(file);
}

}  // namespace

StagedFiles::~StagedFiles() {
  for (const std::string_view name : names_) KesDeleteFile(TemporaryPath(name));
}

std::string StagedFiles::Stage(std::string_view name) {
  if (!IsStaged(name)) names_.push_back(name);
  return TemporaryPath(name);
}

bool StagedFiles::IsStaged(std::string_view name) const { return std::ranges::find(names_, name) != names_.end(); }

std::string StagedFiles::NewestPath(std::string_view name) const {
  return IsStaged(name) ? TemporaryPath(name) : NodelistPath(name);
}

bool StagedFiles::Install(CompileRun& run) {
  for (const std::string_view name : names_) {
    if (!IsReplaceable(NodelistPath(name))) return ReportRenameFailure(run, name);
  }

  // There is no database without this file, so it goes first and comes back last: whatever happens in between, no
  // mailer sees a mixture, and the next compile does not take one for current.
  const std::string_view keystone = IsStaged(kAddressIndexName) ? kAddressIndexName : kPhoneDataName;
  std::erase(names_, keystone);
  names_.push_back(keystone);
  // What the new files hold must be on disk before their names replace the old ones; their working names need not be.
  for (const std::string_view name : names_) {
    if (!SyncContents(TemporaryPath(name))) return run.FailOnFile(TemporaryPath(name));
  }
  const std::string old_keystone = NodelistPath(keystone);
  if (KesFileExists(old_keystone) && !KesDeleteFile(old_keystone)) return ReportRenameFailure(run, keystone);
  for (const std::string_view name : names_) {
    if (!KesReplaceFile(TemporaryPath(name), NodelistPath(name))) return ReportRenameFailure(run, name);
  }
  names_.clear();
  return KesSyncDirectory(g_directories.Nodelist) || run.FailOnFile(g_directories.Nodelist);
}

bool IsReplaceable(const std::string& path) {
  KesFile file;
  return !KesFileExists(path) || KesFileOpen(path, kUpdateDenyAll, file);
}

}  // namespace qx
