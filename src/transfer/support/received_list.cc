#include "transfer/support/received_list.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_file.h"
#include "foundation/status/status_line.h"
#include "foundation/text/strings.h"
#include "startup/config/directories.h"
#include "startup/exit.h"

namespace qx {
namespace {

constexpr size_t kMaxStoredNameLength = 12;

bool WriteRecord(std::string_view stored_name, std::string_view remote_name, bool secure, bool restart) {
  KesFile file;
  if (!KesFileOpenOrCreate(ReceivedListPath(), kUpdateDenyWrite, file)) return false;
  if (restart && !KesFileTruncate(file)) return false;
  const int64_t size = KesFileSeek(file, 0, SeekOrigin::kEnd);
  if (size < 0) return false;

  ByteWriter record;
  if (size == 0) record.U8(secure ? kSecureSessionMark : kUnsecureSessionMark);
  record.U8(static_cast<uint8_t>(stored_name.size()));
  record.U8(static_cast<uint8_t>(remote_name.size()));
  record.Text(stored_name);
  record.Text(remote_name);
  // Without its record a packet under the temporary extension would lie in the inbound directory for ever.
  return KesFileWriteAll(file, record.View()) && KesFileFlush(file) && KesFileClose(file);
}

}  // namespace

std::string ReceivedListPath() { return SystemFile("QXRCVLST.TMP"); }

void ReceivedListWriter::Append(std::string_view stored_name, std::string_view remote_name, bool secure) {
  if (stored_name.empty()) return;
  if (!WriteRecord(LowerCaseStr(CutText(stored_name, kMaxStoredNameLength)), CutText(remote_name, kMaxTextLength),
                   secure, !started_)) {
    ShowStatus(StatusMode::kSession, "! " + FileErrorText(ReceivedListPath()));
    // The file is on disk but not yet acknowledged. Ending here makes the sender keep its copy and send it again;
    // going on would take more files that the unpacker never learns of.
    ExitWithReason(ExitReason::kExternalError);
  }
  started_ = true;
}

void DeleteReceivedList() {
  const std::string path = ReceivedListPath();
  if (KesFileExists(path) && !KesDeleteFile(path)) ShowStatus(StatusMode::kActivity, "? " + FileErrorText(path));
}

}  // namespace qx
