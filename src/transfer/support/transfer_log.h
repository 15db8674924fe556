// The words in which every protocol reports the same events, on the session window and in the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/files/kes_error.h"

namespace qx {

// "* Rcvd ", the path in capitals and `detail`, for the caller to log.
std::string RcvdLogText(std::string_view path, std::string_view detail);

// The course of a batch.
void LogSyncWithReceiver();
void LogSyncWithSender();
void LogRemoteWantsTime();
void LogSessionCompleted();

// The course of a file.
void LogSendingFile(std::string_view path);
void LogReceivingFile();
void LogResuming(int64_t offset, std::string_view name);
void LogDuplicateName(std::string_view old_path, std::string_view new_path);
void LogIdenticalFile(std::string_view path);
void LogReceiverSkip(std::string_view path);
void LogSkipFile(std::string_view path);
void LogWaitingEofAck();
void LogFileSent(std::string_view path, std::string_view detail);
void LogRemoteName(std::string_view name);

// Trouble on the line.
void LogCrcError(uint8_t block);
void LogChecksumError(uint8_t block);
void LogCannotInitiate();
void LogCannotWrite(std::string_view name);
void LogTooManyErrors();
void LogAbortedByRemote();
// `file` is empty between files.
void LogAbortedFromKeyboard(std::string_view file, int64_t position);
// Nothing for an empty name.
void LogCarrierLost(std::string_view name);

// Trouble with the disk.
void LogFileError(std::string_view path, KesErrorCode error);
void LogFileIsDevice(std::string_view path);
void LogNameInventFailed(std::string_view path);

// True when there is room for `bytes` more at `path`, and some to spare; otherwise logs that there is not.
bool CheckDiskSpaceFor(int64_t bytes, std::string_view path);

// Shows `text`, and logs it when the "%" class is enabled.
void LogTransferDetail(std::string_view text);

}  // namespace qx
