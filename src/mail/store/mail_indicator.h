#pragma once

#include "mail/format/stored_message.h"

namespace qx {

// Lights the "Mail" indicator for a new message addressed to this system, unless the configuration reserves it for
// mail to the sysop and the configured users and the message is to someone else.
void IndicateNewMail(const StoredMsgHeader& header);

}  // namespace qx
