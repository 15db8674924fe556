#include "mail/outbound/work_files.h"

#include <algorithm>

#include "foundation/files/find.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "foundation/process/program.h"
#include "foundation/status/call_state.h"
#include "foundation/text/numbers.h"
#include "foundation/time/now.h"
#include "mail/outbound/bundle_table.h"
#include "startup/config/directories.h"
#include "transfer/naming/work_names.h"

namespace qx {
namespace {

constexpr int kSemaphoreAttempts = 51;

void DeleteWithExtension(const std::string& directory, std::string_view extension) {
  // An unset directory would stand for the current one.
  if (!directory.empty()) KesDeleteMatching(directory + "*" + std::string(extension));
}

}  // namespace

std::string WorkFilePath(uint32_t number, std::string_view extension) {
  return g_directories.Outbound + LongToHex(number) + std::string(extension);
}

std::string MakeUniqueFileName(std::string_view directory) {
  static uint32_t next = static_cast<uint32_t>(SnapshotNow().SecondOfDay());
  return AppendBackslash(directory) + LongToHex(next++);
}

std::string NodeSessionSemaphoreName(const NetAddress& address) {
  return g_directories.Semaphore + LongToHex(BundleAddressCrc(address)) + ".`";
}

void CreateNodeSessionSemaphores(size_t count) {
  for (size_t i = 0; i < std::min(count, g_call.RemoteAkas.size()); ++i) {
    const std::string name = NodeSessionSemaphoreName(g_call.RemoteAkas[i].Address) + ByteToHex(kTaskNumber);
    KesFile file;
    for (int attempt = 0; attempt < kSemaphoreAttempts; ++attempt) {
      if (KesFileCreate(name, kUpdateDenyWrite, file)) break;
    }
  }
}

void DeleteOutboundWorkFiles() {
  DeleteWithExtension(g_directories.Outbound, kBundleExtension);
  DeleteWithExtension(g_directories.Outbound, kPacketExtension);
}

void DeleteTaskRequestFiles() {
  for (const std::string& directory : {g_directories.Inbound, g_directories.SecureInbound, g_directories.Outbound}) {
    DeleteWithExtension(directory, kRequestFileExtension);
  }
}

}  // namespace qx
