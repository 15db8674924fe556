#include "mail/send/sent_files.h"

#include "foundation/files/file_ops.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr int kTruncateWaitTenths = 600;

bool Truncate(const std::string& path) {
  KesFile file;
  return OpenSharedFile(path, kUpdateDenyAll, kTruncateWaitTenths, file) && KesFileTruncate(file) && KesFileClose(file);
}

}  // namespace

bool DisposeSentFile(const std::string& path, Disposal disposal, StatusMode mode, SentText sent, SendListFlags flags) {
  const bool truncate = disposal == Disposal::kTruncate;
  const std::string what = (sent == SentText::kYes ? "sent file " : "") + HostPath(path);
  if (truncate ? Truncate(path) : KesDeleteFile(path)) {
    if (!flags.Has(SendFlag::kRequestList | SendFlag::kPacket)) {
      ShowStatus(mode, (truncate ? "  Truncated " : "  Removed ") + what);
    }
    return true;
  }
  if (LastKesError == KesErrorCode::kFileNotFound) return true;
  ShowStatus(mode, (truncate ? "? Unable to truncate " : "? Unable to remove ") + FileErrorText(what));
  return false;
}

}  // namespace qx
