// What every call of a transfer protocol is given, and how a send ends. All of them need the session window open.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/status/call_state.h"
#include "transfer/support/connection.h"

namespace qx {

struct TransferContext {
  Connection* Line = &PortConnection();
  SessionType Type = SessionType::kNone;
  SessionProtocol Protocol = SessionProtocol::kNone;
  bool Secure = false;           // the mark of the received-files list
  std::string InboundDirectory;  // where received files go
  bool ForUnpacker = true;       // it looks there: packets get the temporary extension, and all files are listed
};

// The serial port, with the session's handshake, protocol, secure mark and current inbound directory.
TransferContext CurrentTransferContext();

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
