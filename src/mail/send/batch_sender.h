#pragma once

#include "mail/send/send_list.h"
#include "transfer/support/context.h"
#include "transfer/zmodem/zmodem.h"

namespace qx {

// One batch of send-list entries over the session's transfer protocol.
class BatchSender {
 public:
  enum class Family { kXmodem, kZmodem };

  enum class Result {
    kDone,            // Sent, or passed over because the file could not be opened. The batch goes on.
    kListFailed,      // The send list could not be updated. Nothing more may be sent, but the batch can be ended.
    kTransferFailed,  // The batch is broken.
  };

  // Turns the session window to sending.
  explicit BatchSender(Family family);

  // Sends the entry's file and records the result in the send list and the static queue. Removes or truncates the file
  // when the entry asks for that right after sending. Reports every failure.
  Result Send(SendListEntry entry);

  // Tells the remote that no more files follow.
  bool End();

 private:
  SendOutcome Transfer(const SendListEntry& entry);

  Family family_;
  bool first_file_ = true;
  ZmodemReceiverCapabilities receiver_;
};

}  // namespace qx
