// Xmodem, Telink and SEAlink. The receiver chooses among them by the way it asks for a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "transfer/support/context.h"

namespace qx {

// What the operator or a script asked for, by its letter. Mail sessions leave the choice to the two ends.
enum class XmodemVariant : char {
  kMailSession = ' ',
  kXmodem = 'X',  // one file without name, size or date; no end of batch
  kTelink = 'T',
  kSeaLink = 'S',
};

// Sends one file of a batch under the name `send_as`, or under its own when that is empty.
SendOutcome XmodemFamilySend(const TransferContext& context, std::string_view path, std::string_view send_as,
                             XmodemVariant variant = XmodemVariant::kMailSession);

// Ends a batch. False only when the operator aborts it.
bool XmodemFamilyEndBatch(const TransferContext& context);

struct XmodemReceiveOptions {
  XmodemVariant Variant = XmodemVariant::kMailSession;
  // The file is the mail packet that opens an FTS-1 transfer: g_identify_caller_hook sees its header first, and it is
  // stored under a name of our own.
  bool Fts1Packet = false;
  // The operator's name for the file, without a directory. Without it or one from the sender, the file gets a
  // hexadecimal name.
  std::string FileName = {};
};

enum class ReceiveOutcome : uint8_t { kFile, kBatchDone, kFailed };

// Receives the next file of a batch into the context's inbound directory, or the end of the batch.
ReceiveOutcome XmodemFamilyReceive(const TransferContext& context, const XmodemReceiveOptions& options = {});

// Receives files until the batch ends (true) or one fails; with plain Xmodem, one file.
bool XmodemFamilyReceiveBatch(const TransferContext& context, XmodemVariant variant = XmodemVariant::kMailSession);

}  // namespace qx
