// The words in which every protocol reports the same events, in the session's window and in the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"
#include "transfer/support/transfer_session.h"

namespace qx {

// "* Rcvd ", the path in capitals and `detail`, for the caller to log.
std::string RcvdLogText(std::string_view path, std::string_view detail);

// The course of a batch.
void LogSyncWithReceiver(TransferSession& session);
void LogSyncWithSender(TransferSession& session);
void LogRemoteWantsTime(TransferSession& session);
void LogSessionCompleted(TransferSession& session);

// The course of a file.
void LogSendingFile(TransferSession& session, std::string_view path);
void LogReceivingFile(TransferSession& session);
void LogResuming(TransferSession& session, int64_t offset, std::string_view name);
void LogDuplicateName(TransferSession& session, std::string_view old_path, std::string_view new_path);
void LogIdenticalFile(TransferSession& session, std::string_view path);
void LogReceiverSkip(TransferSession& session, std::string_view path);
void LogSkipFile(TransferSession& session, std::string_view path);
void LogWaitingEofAck(TransferSession& session);
void LogFileSent(TransferSession& session, std::string_view path, std::string_view detail);
void LogRemoteName(TransferSession& session, std::string_view name);

// Trouble on the line.
void LogCrcError(TransferSession& session, uint8_t block);
void LogChecksumError(TransferSession& session, uint8_t block);
void LogCannotInitiate(TransferSession& session);
void LogCannotWrite(TransferSession& session, std::string_view name);
void LogTooManyErrors(TransferSession& session);
void LogAbortedByRemote(TransferSession& session);
// `file` is empty between files.
void LogAbortedFromKeyboard(TransferSession& session, std::string_view file, int64_t position);
// Nothing for an empty name.
void LogCarrierLost(TransferSession& session, std::string_view name);

// Trouble with the disk.
void LogFileError(TransferSession& session, std::string_view path, KesErrorCode error);
void LogFileIsDevice(TransferSession& session, std::string_view path);
void LogNameInventFailed(TransferSession& session, std::string_view path);

// True when there is room for `bytes` more at `path`, and some to spare; otherwise logs that there is not.
bool CheckDiskSpaceFor(TransferSession& session, int64_t bytes, std::string_view path);

// Shows `text`, and logs it when the "%" class is enabled.
void LogTransferDetail(TransferSession& session, std::string_view text);

}  // namespace qx
