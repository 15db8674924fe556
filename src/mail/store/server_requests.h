// The remote request processor. A NetMail message to QXSERVER whose subject is the configured password holds a small
// script: lines beginning with "%" are commands of the processor, all others are programs to run.
#pragma once

#include "mail/format/stored_message.h"

namespace qx {

bool IsServerRequest(const StoredMsgHeader& header);

// Runs every request that the folder scan marked in g_netmail_index, unless another task is at it.
void ProcessServerRequests();

// Deletes the file that says that this task runs requests. One that ends the mailer leaves it behind.
void ReleaseServerSemaphore();

}  // namespace qx
