// RESYNC, by which a SEAlink receiver makes the sender go on from any block.
#pragma once

#include <cstdint>
#include <optional>

#include "transfer/support/transfer_line.h"

namespace qx {

// The sender's side: reads the packet behind its SYN. The block asked for; none, with the reason shown, for a bad one.
std::optional<int64_t> ReceiveResyncPacket(TransferLine& line);

// The receiver's side: sends the packet until the sender has acknowledged it and its next block or EOT waits unread.
// False after three rounds without an answer.
[[nodiscard]] bool RequestResync(TransferLine& line, int64_t block);

}  // namespace qx
