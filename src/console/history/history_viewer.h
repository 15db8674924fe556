#pragma once

#include "mail/history/mail_history.h"

namespace qx {

// Lists the sessions of one direction, at most the last 60,000. The operator may export the list or remove the file.
void ShowMailHistory(CallDirection direction);

}  // namespace qx
