#include "transfer/support/transfer_log.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/status/session_window.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"

namespace qx {
namespace {

constexpr int64_t kSpareDiskBytes = 10240;

void Log(std::string_view text) { TheSessionWindow().LogLine(text); }

}  // namespace

std::string RcvdLogText(std::string_view path, std::string_view detail) {
  return "* Rcvd " + HostPath(path) + std::string(detail);
}

void LogSyncWithReceiver() { Log("Synchronizing with receiver"); }
void LogSyncWithSender() { Log("Synchronizing with sender"); }
void LogRemoteWantsTime() { Log("Remote requested more time"); }
void LogSessionCompleted() { Log("Session completed"); }

void LogSendingFile(std::string_view path) { Log("Sending file " + HostPath(path)); }
void LogReceivingFile() { Log("Receiving file"); }

void LogResuming(int64_t offset, std::string_view name) {
  Log("% Resuming from " + std::to_string(offset) + " (" + HostPath(name) + ")");
}

void LogDuplicateName(std::string_view old_path, std::string_view new_path) {
  Log("% Duplicate name: " + FileNamePart(old_path) + " --> " + FileNamePart(new_path));
}

void LogIdenticalFile(std::string_view path) { Log("% Identical file: " + HostPath(path) + " (skipped)"); }
void LogReceiverSkip(std::string_view path) { Log("% Receiver requested to skip " + HostPath(path)); }
void LogSkipFile(std::string_view path) { Log("- Skip file: " + HostPath(path)); }
void LogWaitingEofAck() { Log("Waiting for receiver to acknowledge end of file"); }

void LogFileSent(std::string_view path, std::string_view detail) {
  const std::string text = "* Sent " + HostPath(path) + std::string(detail);
  TheSessionWindow().StatusText(text);
  Log(text);
}

void LogRemoteName(std::string_view name) { Log("* \xC0\xC4Remote name: " + std::string(name)); }

void LogCrcError(uint8_t block) { Log("% CRC error, block #" + std::to_string(block)); }
void LogChecksumError(uint8_t block) { Log("% Checksum error, block #" + std::to_string(block)); }
void LogCannotInitiate() { Log("? Unable to initiate transfer"); }

void LogCannotWrite(std::string_view name) {
  Log("? Unable to write data to modem (" + FileNamePart(HostPath(name)) + ")");
}

void LogTooManyErrors() { Log("? Transfer aborted due to too many errors"); }
void LogAbortedByRemote() { Log("? Transfer aborted by remote"); }

void LogAbortedFromKeyboard(std::string_view file, int64_t position) {
  const std::string where = file.empty() ? "" : "; " + HostPath(file) + ", " + std::to_string(position) + "b";
  Log("? Transfer aborted from keyboard" + where);
}

void LogCarrierLost(std::string_view name) {
  if (!name.empty()) Log("? Carrier lost (" + HostPath(name) + ")");
}

void LogFileError(std::string_view path, KesErrorCode error) {
  Log("? " + HostPath(path) + ": " + KesErrorText(error));
}

void LogFileIsDevice(std::string_view path) { Log("? Filename is device (" + HostPath(path) + ")"); }

void LogNameInventFailed(std::string_view path) { Log("? Unable to invent new filename: " + HostPath(path)); }

bool CheckDiskSpaceFor(int64_t bytes, std::string_view path) {
  if (DiskHasFreeBytes(path, bytes + kSpareDiskBytes)) return true;
  Log("? Insufficient disk space for " + HostPath(path) + "; " + std::to_string(bytes) + "b");
  return false;
}

void LogTransferDetail(std::string_view text) {
  Log(LogClassEnabled('%') ? "% " + std::string(text) : std::string(text));
}

}  // namespace qx
