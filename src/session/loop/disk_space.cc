#include "session/loop/disk_space.h"

#include <string>

#include "foundation/files/file_ops.h"
#include "startup/config/directories.h"
#include "startup/exit.h"

namespace qx {
namespace {

constexpr int64_t kLeastFreeBytes = 32768;

}  // namespace

void CheckMailDiskSpace() {
  for (const std::string& directory : {g_directories.Inbound, g_directories.SecureInbound, g_directories.Outbound}) {
    if (!DiskHasFreeBytes(directory, kLeastFreeBytes)) ExitWithReason(ExitReason::kDiskSpace, directory);
  }
}

}  // namespace qx
