// How a stored message goes into a packet.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text/net_address.h"
#include "foundation/time/date_time.h"
#include "mail/format/stored_message.h"

namespace qx {

struct OutgoingMessage {
  StoredMsgHeader Header;
  std::string Text;     // All of the file behind the header, without its NULs.
  std::string TfaName;  // The name under which the attached file is sent; empty for its own.
  std::string ViaLine;  // Empty for a message that was written here.
};

// The name in the text's first TFA line; empty when there is none.
std::string FindTfaKludge(std::string_view text);

// The line, with its CR, that this system adds to a message which it forwards at the local time `now`.
std::string BuildViaLine(const NetAddress& own_address, const DateTimeRec& now);

// The packed message, from its type word to the NUL behind its text. Local paths and TFA lines stay here.
std::string PackMessage(const OutgoingMessage& message);

}  // namespace qx
