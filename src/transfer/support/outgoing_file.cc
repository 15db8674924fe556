/*
 * Reads one local file for a sending protocol and reports it to the session. Open must succeed
 * before Seek, Read or Show, because it fills in the path, size and date they rely on. ReportSent
 * comes last and updates the session's figures before it writes the log lines.
 */
#include "transfer/support/outgoing_file.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/text/strings.h"
#include "transfer/naming/received_names.h"
#include "transfer/naming/work_names.h"
#include "transfer/support/file_progress.h"
#include "transfer/support/transfer_log.h"
#include "transfer/support/transfer_state.h"

namespace qx {
namespace {

bool IsPacketName(std::string_view path) {
  return ClassifyReceivedName(FileNamePart(path)) == ReceivedKind::kMailPacket;
}

// Packets and request lists always travel under a name made for the occasion.
bool NameChangeIsNews(std::string_view path, std::string_view send_as) {
  if (EqualsIgnoreCase(FileNamePart(path), FileNamePart(send_as))) return false;
  // A packet sent under another packet name is not logged, but an ordinary file sent under a
  // different name is.
  return !(IsPacketName(path) && IsPacketName(send_as)) && !path.ends_with(kRequestFileExtension);
}

}  // namespace

std::optional<SendOutcome> OutgoingFile::Open(std::string_view path) {
  path_ = path;
  // The query runs only after the open has succeeded; a failure of either leaves `info` empty.
  const std::optional<FileInfo> info = KesFileOpen(path, kReadDenyNone, file_) ? KesQueryPathInfo(path) : std::nullopt;
  if (!info) {
    LogFileError(session_, path, LastKesError);
    return SendOutcome::kCannotOpen;
  }
  if (KesFileIsDevice(file_)) {
    LogFileIsDevice(session_, path);
    return SendOutcome::kSent;
  }
  if (info->Size > kMaxFileSize) {
    LogFileError(session_, path, KesErrorCode::kRequestTooLarge);
    return SendOutcome::kCannotOpen;
  }
  size_ = info->Size;
  time_ = info->WriteTime;
  return std::nullopt;
}

bool OutgoingFile::Seek(int64_t position) {
  // The end itself is allowed: with size 1000, position 1000 passes and 1001 does not. A position
  // outside never reaches KesFileSeek, so LastKesError would say nothing about it.
  const bool within = position >= 0 && position <= size_;
  if (within && KesFileSeek(file_, position) == position) return true;
  LogFileError(session_, path_, within ? LastKesError : KesErrorCode::kSeekError);
  return false;
}

std::optional<size_t> OutgoingFile::Read(std::span<uint8_t> buffer) {
  const int64_t count = KesFileRead(file_, buffer);
  // A count of 0 is a success, so the end of the file comes back as 0 and not as none.
  if (count >= 0) return static_cast<size_t>(count);
  LogFileError(session_, path_, LastKesError);
  return std::nullopt;
}

void OutgoingFile::Show(std::string_view send_as) const {
  // The name sent is used only when it is a packet's; otherwise the local name is shown.
  session_.SetFileName(TransferDisplayName(IsPacketName(send_as) ? send_as : path_));
  session_.SetFileDate(UnixToPacked(time_));
}

void OutgoingFile::ReportSent(std::string_view send_as, int64_t bytes, std::string_view rate_text) const {
  session_.AddSentFile(bytes);
  CountFileSent(session_);
  LogFileSent(session_, path_, rate_text);
  if (NameChangeIsNews(path_, send_as)) LogRemoteName(session_, send_as);
}

}  // namespace qx
