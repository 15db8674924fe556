// What both ends of an Xmodem-family transfer do alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/status/protocol_letter.h"
#include "transfer/support/transfer_line.h"

namespace qx {

// Errors in a row that a transfer survives.
inline constexpr int kMaxBlockErrors = 10;

// Clears the session's window for a new call.
void BeginXmodemCall(TransferSession& session);

void ShowXmodemProtocol(TransferSession& session, TransferProtocolLetter letter);

// Running without acknowledgements pays only on a fast line or one that corrects its own errors.
bool LineSuitsOverdrive(TransferLine& line);

// A read by the side that waits for a file to start, which answers ENQ with ETB and waits on.
std::optional<uint8_t> ReadAnsweringEnq(TransferLine& line, Deadline deadline);

enum class HangUp : uint8_t { kNo, kYes };

// Sends ten CAN. Terminal mode never hangs up.
void AbortXmodem(TransferLine& line, HangUp hang_up);

// Ends a call that has failed, as far as a broken line was the reason: the abort, or the word of the lost carrier.
void ConcludeBrokenLine(TransferLine& line, std::string_view file, HangUp on_operator_abort);

}  // namespace qx
