// Zmodem, ZedZap and DirectZAP. A failure ends with the cancel sequence and, outside terminal mode, a hang-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "transfer/support/context.h"

namespace qx {

struct ZmodemSendOptions {
  bool Initiate = false;     // the first call of a batch: learn what the receiver can take
  bool LargeFrames = false;  // subpackets of up to 8 KB (ZedZap), unless the protocol is plain Zmodem
  bool TextMode = false;     // ask the receiver to convert line ends
};

// What the receiver said in the ZRINIT that began a batch. The caller holds one for each batch: the call with
// `Initiate` learns it, and the sends and the end that follow go by it.
struct ZmodemReceiverCapabilities {
  bool Crc32 = false;
  size_t BufferSize = 0;  // 0: no limit
};

// Sends one file of a batch under the name `send_as`, or under its own when that is empty.
SendOutcome ZmodemSend(const TransferContext& context, ZmodemReceiverCapabilities& receiver, std::string_view path,
                       std::string_view send_as, ZmodemSendOptions options);

// Ends a batch; an empty one needs `Initiate`.
bool ZmodemEndBatch(const TransferContext& context, ZmodemReceiverCapabilities& receiver, ZmodemSendOptions options);

// Whether the sender may put off the start of its batch with NUL bytes, as it does while it serves our requests.
enum class KeepAliveWait : uint8_t { kNo, kYes };

// Receives a whole batch into the context's inbound directory. True when the sender ended it properly.
bool ZmodemReceive(const TransferContext& context, KeepAliveWait keep_alive = KeepAliveWait::kNo);

}  // namespace qx
