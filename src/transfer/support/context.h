// What every call of a transfer protocol is given, and how a send ends.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/status/session_kind.h"
#include "transfer/support/connection.h"
#include "transfer/support/received_list.h"
#include "transfer/support/transfer_session.h"

namespace qx {

// The line and the session must be given; they outlive the call.
struct TransferContext {
  Connection* Line = nullptr;
  TransferSession* Session = nullptr;
  ReceivedListWriter* Received = nullptr;  // where files for the unpacker are listed; needed outside terminal mode
  SessionType Type = SessionType::kNone;
  SessionProtocol Protocol = SessionProtocol::kNone;
  bool Secure = false;           // the mark of the received-files list
  std::string InboundDirectory;  // where received files go
  bool ForUnpacker = true;       // it looks there: packets get the temporary extension, and all files are listed
  bool RealEscape = false;       // Zmodem escapes 0x7F and 0xFF too
};

// Local file problems have been logged by the time they are returned.
enum class SendOutcome : uint8_t {
  kSent,        // or skipped: the file need not be offered again
  kCannotOpen,  // the batch can go on without it
  kReadError,   // the transfer was cancelled
  kFailed,
};

constexpr bool BatchGoesOn(SendOutcome outcome) {
  return outcome == SendOutcome::kSent || outcome == SendOutcome::kCannotOpen;
}

constexpr bool IsLocalFileProblem(SendOutcome outcome) {
  return outcome == SendOutcome::kCannotOpen || outcome == SendOutcome::kReadError;
}

}  // namespace qx
