#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mail/format/stored_message.h"
#include "mail/store/netmail_folder.h"
#include "mail/store/outbound_msg_entry.h"

namespace qx {

// What the folder scan makes of one message under the current event.
struct ScannedMessage {
  OutboundMsgEntry Entry;     // Done for a message that stays where it is
  std::string AttachedFiles;  // the names that the message still refers to
  bool Locked = false;        // held by FLAGS LOK
  bool Immediate = false;
  bool Unread = false;  // addressed to this system, and nobody has looked at it
};

// `text` is the start of the message text; kludge lines further down are not seen.
ScannedMessage ScanMessage(const FolderMessage& file, const StoredMsgHeader& header, std::string_view text);

}  // namespace qx
