// RESYNC, by which a SEAlink receiver makes the sender go on from any block.
#pragma once

#include <cstdint>
#include <optional>

#include "transfer/support/transfer_line.h"

namespace qx {

// The sender's side: reads the packet behind its SYN. The block asked for; none, with the reason shown, for a bad one.
std::optional<int64_t> ReceiveResyncPacket(TransferLine& line);

}  // namespace qx
