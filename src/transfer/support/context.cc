/*
 * Copies the session globals as they are now; Line, Session and Received stay null for the caller
 * to set.
 */
#include "transfer/support/context.h"

#include "startup/config/directories.h"

namespace qx {

TransferContext CurrentTransferContext() {
  return {.Type = g_session.Type,
          .Protocol = g_session.Protocol,
          .Secure = g_session.SecureSession,
          .InboundDirectory = g_directories.CurrentInbound};
}

}  // namespace qx
