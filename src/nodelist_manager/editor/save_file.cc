#include "nodelist_manager/editor/save_file.h"

#include <string>

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/move_file.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr std::string_view kBackupExtension = "BAK";

// Deletes what a failed step has left, and keeps that step's error.
bool Discard(std::string_view name) {
  const KesErrorCode error = LastKesError;
  KesDeleteFile(name);
  return Fail(error);
}

bool WriteNewFile(std::string_view name, std::string_view text, OpenMode mode) {
  KesFile file;
  if (!KesFileCreateNew(name, mode, file)) return false;
  const bool written = KesFileWriteAll(file, text) && KesFileFlush(file);
  return (KesFileClose(file) && written) || Discard(name);
}

std::string FreeNameBeside(std::string_view name) {
  constexpr int kAttempts = 100;
  std::string candidate = ForceExtension(name, "$00");
  for (int attempt = 1; attempt < kAttempts && KesQueryPathInfo(candidate); ++attempt) {
    candidate = MakeUniqueName(candidate);
  }
  return candidate;
}

bool TakePlace(std::string_view draft, std::string_view name, std::string_view spelling) {
  if (EqualsIgnoreCase(FileExtensionOf(name), kBackupExtension)) return KesReplaceFile(draft, name);
  const std::string backup = ForceExtension(spelling, kBackupExtension);
  if (!KesReplaceFile(name, backup)) return false;
  if (KesRenameFile(draft, spelling)) return true;
  const KesErrorCode error = LastKesError;
  return KesRenameFile(backup, spelling) && Fail(error);
}

}  // namespace

bool SaveWithBackup(std::string_view name, std::string_view text) {
  if (!KesFileExists(name)) return WriteNewFile(name, text, kWriteDenyWrite);

  // The new text is on disk before the old one loses its name. It is private until it has the old one's permissions.
  const std::string spelling = HostPath(name);
  const std::string draft = FreeNameBeside(spelling);
  if (!WriteNewFile(draft, text, kWriteDenyWrite | KesOpenMode::kPrivate)) return false;
  return (Succeeded(CopyPermissions(name, draft)) && TakePlace(draft, name, spelling)) || Discard(draft);
}

}  // namespace qx
