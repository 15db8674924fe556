#include "transfer/support/transfer_state.h"

#include "foundation/process/program.h"
#include "startup/activity_monitor.h"

namespace qx {

void CountBytesReceived(int64_t bytes) {
  g_transfer_totals.SessionBytesReceived += bytes;
  if (!g_program.TerminalModeActive)
    g_activity.Session.BytesReceived = static_cast<uint32_t>(g_transfer_totals.SessionBytesReceived);
}

void CountBytesSent(int64_t bytes) {
  g_transfer_totals.SessionBytesSent += bytes;
  if (!g_program.TerminalModeActive)
    g_activity.Session.BytesSent = static_cast<uint32_t>(g_transfer_totals.SessionBytesSent);
}

void CountFileSent() {
  ++g_transfer_totals.SessionFilesSent;
  if (!g_program.TerminalModeActive)
    g_activity.Session.FilesSent = static_cast<uint32_t>(g_transfer_totals.SessionFilesSent);
}

}  // namespace qx
