// RESYNC, by which a SEAlink receiver makes the sender go on from any block.
#pragma once

#include <cstdint>
#include <optional>

#include "transfer/support/transfer_line.h"

namespace qx {

// The sender's side: reads the packet behind its SYN. The block asked for; none, with the reason shown, for a bad one.
std::optional<int64_t> ReceiveResyncPacket(TransferLine& line);

enum class ResyncResult : uint8_t {
  kBlockBegun,  // SOH, the number and its complement have been read
  kEotWaiting,
  kFailed,
};

// The receiver's side: sends the packet until the sender has acknowledged it and gone on with `block`, or with EOT
// where that is `behind_last_block`. Fails after three rounds without an answer.
ResyncResult RequestResync(TransferLine& line, int64_t block, bool behind_last_block);

}  // namespace qx
