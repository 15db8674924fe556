// The reception of one file, from its header or first block to the answer to EOT.
#pragma once

#include <optional>
#include <string>

#include "transfer/support/transfer_line.h"
#include "transfer/xmodem/xmodem.h"

namespace qx {

// With a `modem7_name` the sender waits to be asked; without, the first byte of its block waits unread.
[[nodiscard]] bool ReceiveOneFile(const TransferContext& context, const XmodemReceiveOptions& options,
                                  TransferLine& line, const std::optional<std::string>& modem7_name);

}  // namespace qx
