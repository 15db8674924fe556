// What the transfer protocols tell the session around them. An abort by the operator is in g_call.OperatorAbort.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/process/hook.h"

namespace qx {

// The protocols only add to these; whoever starts a session clears them.
struct TransferTotals {
  int64_t SessionBytesReceived = 0;
  int64_t SessionBytesSent = 0;
  int FilesReceived = 0;  // files that arrived whole or were already here; never a cut one
  int SessionFilesSent = 0;
};
// Written by: script, session/call, session/fax, terminal/transfer, transfer/support.
inline TransferTotals g_transfer_totals;

// These add to the totals and, outside terminal mode, copy them to the activity record.
void CountBytesReceived(int64_t bytes);
void CountBytesSent(int64_t bytes);
void CountFileSent();

struct TransferState {
  bool ReceiveCleanEnd = false;        // the last receive left no file half received that could be had another time
  bool RemoteAbortedTransfer = false;  // the receiver refused the last Zmodem send with ZABORT or ZFERR
  bool FileCutOff = false;             // some file of this session was begun, in either direction, and not finished
  bool MailPacketReceived = false;     // set when one has arrived whole; cleared by those who act on it
  bool MailBundleReceived = false;     // likewise; also set for conference mail and by a script
};
// Written by: mail/unpack, script, script/commands, session/call, session/fax, session/loop, transfer/support,
// transfer/xmodem, transfer/zmodem.
inline TransferState g_transfer;

// Gets the header of an FTS-1 caller's mail packet before anything is written; false refuses the caller. The
// packet then goes by the secure mark and the inbound directory that the session has after this call.
// Written by: programs/qx2.
inline Hook<bool(std::span<const uint8_t> packet_header)> g_identify_caller_hook{"identify FTS-1 caller"};

}  // namespace qx
