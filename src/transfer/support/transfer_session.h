// The session around a transfer, as the transfer sees it: the window that shows its progress, and what it tells.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/status/protocol_letter.h"
#include "foundation/time/date_time.h"

namespace qx {

struct TransferContext;

// The setters only store, so they are cheap enough for every block; `Draw` and `Refresh` show what changed.
class TransferSession {
 public:
  virtual ~TransferSession() = default;

  // A line that begins with a log class is shown without it, and logged.
  virtual void LogLine(std::string_view text) = 0;
  // Shown without its log class, and not logged.
  virtual void StatusText(std::string_view text) = 0;

  // Forgets the current file and the protocol.
  virtual void Reset() = 0;
  virtual void Draw() = 0;
  // Shows the elapsed time and draws, at most every 0.3 seconds.
  virtual void Refresh() = 0;

  virtual void SetFileName(std::string_view name) = 0;
  virtual void SetFileSize(int64_t size) = 0;
  virtual void SetFilePos(int64_t position) = 0;
  virtual void SetFileDate(PackedDateTime date) = 0;
  virtual void SetBlockSize(int bytes) = 0;
  virtual void SetFileCps(int64_t cps) = 0;
  virtual void SetRemaining(int64_t seconds) = 0;
  virtual void SetProtocol(TransferProtocolLetter letter) = 0;
  // The bit rate of the line, which no rate shown may exceed; 0 when not known.
  virtual void SetLineRate(int bit_rate) = 0;
  virtual void AddSentFile(int64_t bytes) = 0;
  virtual void AddReceivedFile(int64_t bytes) = 0;

  // The operator has ended the transfer with Esc or Alt-X.
  virtual void NoteOperatorAbort() = 0;
  // The sender named its program; `program` is already trimmed.
  virtual void NoteRemoteMailer(std::string_view program) = 0;
  // A mail session's file has begun to arrive at `path`, or none is on its way any more.
  virtual void NoteReceiving(std::string_view path) = 0;
  virtual void NoteNotReceiving() = 0;
  // A mail session's file has arrived whole.
  virtual void NoteFileReceived() = 0;
  // The session's totals have grown to these.
  virtual void NoteBytesReceived(int64_t total) = 0;
  virtual void NoteBytesSent(int64_t total) = 0;
  virtual void NoteFilesSent(int total) = 0;

  // Takes into `context` the secure mark and the inbound directory that identifying an FTS-1 caller has settled.
  virtual void TakeIdentifiedCaller(TransferContext& context) = 0;

  // Whether the cancel semaphore ends the session; the line has then been dropped.
  virtual bool CancelRequested() = 0;
};

}  // namespace qx
