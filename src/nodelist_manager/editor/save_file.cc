#include "nodelist_manager/editor/save_file.h"

#include <optional>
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

bool WriteNewFile(std::string_view name, std::string_view text, OpenMode mode, std::optional<UnixTime> time = {}) {
  KesFile file;
  if (!KesFileCreateNew(name, mode, file)) return false;
  const bool written = KesFileWriteAll(file, text) && (!time || KesFileSetTime(file, *time)) && KesFileFlush(file);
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

// The text is on disk before it takes the place of `target`, and private until it has the permissions of `model`.
bool PutInPlace(std::string_view target, std::string_view text, std::string_view model,
                std::optional<UnixTime> time = {}) {
  const std::string draft = FreeNameBeside(target);
  if (!WriteNewFile(draft, text, kWriteDenyWrite | KesOpenMode::kPrivate, time)) return false;
  return (Succeeded(CopyPermissions(model, draft)) && KesReplaceFile(draft, target)) || Discard(draft);
}

}  // namespace

bool SaveWithBackup(std::string_view name, std::string_view text) {
  if (!KesFileExists(name)) return WriteNewFile(name, text, kWriteDenyWrite);
  if (EqualsIgnoreCase(FileExtensionOf(name), kBackupExtension)) return PutInPlace(name, text, name);

  // The backup is a copy, so that the name is never free: a running mailer would miss its file, and a file spelt in
  // another case would then answer to it.
  const std::string backup = ForceExtension(HostPath(name), kBackupExtension);
  const std::optional<Bytes> old_text = ReadWholeFile(name);
  if (!old_text || !PutInPlace(backup, AsText(*old_text), name, KesGetFileTime(name))) return false;
  return PutInPlace(name, text, name) || Discard(backup);
}

}  // namespace qx
