/*
 * Builds the text of each event and hands it to the session's LogLine, which shows it. A leading
 * "*", "%", "?" or "-" is the log class by which LogLine also logs the line; texts without one are
 * passing notes on progress. Most functions only put a path or number into fixed words and keep no
 * state. CheckDiskSpaceFor also decides something, and RcvdLogText returns its text instead of
 * logging it.
 */
#include "transfer/support/transfer_log.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {
namespace {

// Kept free beyond the file itself: a file of 1000000 bytes needs 1010240 free.
constexpr int64_t kSpareDiskBytes = 10240;

}  // namespace

// The detail follows the path directly, so it must bring its own separator, as in LogFileSent.
std::string RcvdLogText(std::string_view path, std::string_view detail) {
  return "* Rcvd " + HostPath(path) + std::string(detail);
}

void LogSyncWithReceiver(TransferSession& session) { session.LogLine("Synchronizing with receiver"); }
void LogSyncWithSender(TransferSession& session) { session.LogLine("Synchronizing with sender"); }
void LogRemoteWantsTime(TransferSession& session) { session.LogLine("Remote requested more time"); }
void LogSessionCompleted(TransferSession& session) { session.LogLine("Session completed"); }

void LogSendingFile(TransferSession& session, std::string_view path) {
  session.LogLine("Sending file " + HostPath(path));
}
void LogReceivingFile(TransferSession& session) { session.LogLine("Receiving file"); }

void LogResuming(TransferSession& session, int64_t offset, std::string_view name) {
  session.LogLine("% Resuming from " + std::to_string(offset) + " (" + HostPath(name) + ")");
}

void LogDuplicateName(TransferSession& session, std::string_view old_path, std::string_view new_path) {
  // Only the name parts are shown, so a change of directory between the two paths does not appear.
  session.LogLine("% Duplicate name: " + FileNamePart(old_path) + " --> " + FileNamePart(new_path));
}

void LogIdenticalFile(TransferSession& session, std::string_view path) {
  session.LogLine("% Identical file: " + HostPath(path) + " (skipped)");
}
void LogReceiverSkip(TransferSession& session, std::string_view path) {
  session.LogLine("% Receiver requested to skip " + HostPath(path));
}
void LogSkipFile(TransferSession& session, std::string_view path) { session.LogLine("- Skip file: " + HostPath(path)); }
void LogWaitingEofAck(TransferSession& session) { session.LogLine("Waiting for receiver to acknowledge end of file"); }

void LogFileSent(TransferSession& session, std::string_view path, std::string_view detail) {
  const std::string text = "* Sent " + HostPath(path) + std::string(detail);
  // The session gets the same text twice: StatusText only shows it, while LogLine also logs it.
  session.StatusText(text);
  session.LogLine(text);
}

void LogRemoteName(TransferSession& session, std::string_view name) {
  session.LogLine("* \xC0\xC4Remote name: " + std::string(name));
}

void LogCrcError(TransferSession& session, uint8_t block) {
  // The block number is promoted to int, so block 65 is written as "65" and not as a letter. It is
  // the 8-bit number, which starts again at 0 after 255.
  session.LogLine("% CRC error, block #" + std::to_string(block));
}
void LogChecksumError(TransferSession& session, uint8_t block) {
  session.LogLine("% Checksum error, block #" + std::to_string(block));
}
void LogCannotInitiate(TransferSession& session) { session.LogLine("? Unable to initiate transfer"); }

void LogCannotWrite(TransferSession& session, std::string_view name) {
  // Only the name part of the path is given here, while most other lines give the path whole.
  session.LogLine("? Unable to write data to modem (" + FileNamePart(HostPath(name)) + ")");
}

void LogTooManyErrors(TransferSession& session) { session.LogLine("? Transfer aborted due to too many errors"); }
void LogAbortedByRemote(TransferSession& session) { session.LogLine("? Transfer aborted by remote"); }

void LogAbortedFromKeyboard(TransferSession& session, std::string_view file, int64_t position) {
  // Between files the position is left out along with the name, as it would belong to nothing.
  // With a file at position 2048, the line ends in the path and ", 2048b".
  const std::string where = file.empty() ? "" : "; " + HostPath(file) + ", " + std::to_string(position) + "b";
  session.LogLine("? Transfer aborted from keyboard" + where);
}

void LogCarrierLost(TransferSession& session, std::string_view name) {
  if (!name.empty()) session.LogLine("? Carrier lost (" + HostPath(name) + ")");
}

void LogFileError(TransferSession& session, std::string_view path, KesErrorCode error) {
  session.LogLine("? " + HostPath(path) + ": " + KesErrorText(error));
}

void LogFileIsDevice(TransferSession& session, std::string_view path) {
  session.LogLine("? Filename is device (" + HostPath(path) + ")");
}

void LogNameInventFailed(TransferSession& session, std::string_view path) {
  session.LogLine("? Unable to invent new filename: " + HostPath(path));
}

bool CheckDiskSpaceFor(TransferSession& session, int64_t bytes, std::string_view path) {
  // The message below names only the size of the file, so it can appear although the disk has a
  // little more than that free.
  if (DiskHasFreeBytes(path, bytes + kSpareDiskBytes)) return true;
  session.LogLine("? Insufficient disk space for " + HostPath(path) + "; " + std::to_string(bytes) + "b");
  return false;
}

void LogTransferDetail(TransferSession& session, std::string_view text) {
  // With the class disabled, the text goes without "% ", so LogLine shows it but finds no class to
  // log it under. The text itself should therefore not begin with a class character.
  session.LogLine(LogClassEnabled('%') ? "% " + std::string(text) : std::string(text));
}

}  // namespace qx
