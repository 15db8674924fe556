// What becomes of a file once it has been sent: removed or truncated, and logged.
#pragma once

#include <string>

#include "foundation/status/status_line.h"
#include "mail/send/send_list.h"

namespace qx {

enum class Disposal { kRemove, kTruncate };

// Whether the log calls the file a "sent file".
enum class SentText { kNo, kYes };

// Removes or truncates a file and reports it in that mode; of a packet or a request list, which `flags` tell, only a
// failure is reported. A file that is already gone counts as disposed of.
bool DisposeSentFile(const std::string& path, Disposal disposal, StatusMode mode, SentText sent = SentText::kYes,
                     SendListFlags flags = {});

}  // namespace qx
