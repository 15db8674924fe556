#pragma once

#include "foundation/process/hook.h"
#include "platform/keys.h"

namespace qx {

// The console's handler for a key typed at the waiting mailer; false when it has no use for the key.
// Written by: programs/qx2.
inline Hook<bool(Key)> g_console_key_hook{"console key"};

// Waits for calls and events, answers, dials and does the housekeeping between calls. Start-up must have opened the
// port, the log and the nodelist. It is left only through `ExitWithReason`.
[[noreturn]] void MailerMainLoop();

}  // namespace qx
