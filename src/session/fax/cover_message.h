// The NetMail message that tells its recipient that a fax has arrived.
#pragma once

#include <cstdint>

#include "session/fax/fax_receiver.h"

namespace qx {

enum class CoverOutcome : uint8_t { kIndexed, kIndexFull, kNotWritten };

// Announces a fax to its recipient by a NetMail message with the file attached. A failure is reported in the window.
CoverOutcome WriteCoverMessage(const ReceivedFax& fax, const FaxWindow& window);

}  // namespace qx
