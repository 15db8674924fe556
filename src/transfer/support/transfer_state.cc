/*
 * Adds to the session's running totals and, outside terminal mode, reports the new sum to the
 * session.
 */
#include "transfer/support/transfer_state.h"

#include "foundation/process/program.h"

namespace qx {

void CountBytesReceived(TransferSession& session, int64_t bytes) {
  g_transfer_totals.SessionBytesReceived += bytes;
  // Passes the total and not the increment: after 1000 and then 24 bytes, the session is told
  // 1024.
  if (!g_program.TerminalModeActive) session.NoteBytesReceived(g_transfer_totals.SessionBytesReceived);
}

void CountBytesSent(TransferSession& session, int64_t bytes) {
  g_transfer_totals.SessionBytesSent += bytes;
  if (!g_program.TerminalModeActive) session.NoteBytesSent(g_transfer_totals.SessionBytesSent);
}

void CountFileSent(TransferSession& session) {
  ++g_transfer_totals.SessionFilesSent;
  if (!g_program.TerminalModeActive) session.NoteFilesSent(g_transfer_totals.SessionFilesSent);
}

}  // namespace qx
