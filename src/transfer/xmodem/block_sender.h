// The sending of one file's blocks, from its header to the answer to EOT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transfer/support/outgoing_file.h"
#include "transfer/support/transfer_line.h"
#include "transfer/xmodem/wire.h"

namespace qx {

// How a file is to be sent, as the receiver's first character and the caller's wish decide.
struct SendPlan {
  std::optional<HeaderForm> Header;  // none: plain Xmodem
  std::optional<BlockCheck> Check;   // none: the next request says
  bool Overdrive = false;
};

// The check that a NAK or a "C" asks for; the poorer one is reported.
BlockCheck SettleCheck(TransferSession& session, uint8_t request);

// A broken line is left to the caller; after any other failure the transfer has been aborted.
SendOutcome SendBlocks(TransferLine& line, OutgoingFile& file, const std::string& send_as, SendPlan plan);

}  // namespace qx
