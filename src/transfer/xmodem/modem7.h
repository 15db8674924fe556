// The Modem7 exchange, which passes a file's name character by character before a Telink transfer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transfer/support/transfer_line.h"

namespace qx {

// Eleven characters without the dot: the name's base and its extension, each cut or padded with blanks.
std::string Modem7Name(std::string_view name);

// Waits for the receiver's NAK and sends the name, for up to a minute.
[[nodiscard]] bool SendModem7Name(TransferLine& line, std::string_view name);

// Asks for a name, for up to a minute. It is empty at the end of the batch.
std::optional<std::string> ReceiveModem7Name(TransferLine& line);

}  // namespace qx
