// Text files for a caller who may be human. They stop as soon as the caller presses a key or shows itself a mailer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class Connection;

// Whether a mailer would begin its handshake with this byte.
bool StartsHandshake(uint8_t byte);

// Sends the file and waits for as long as the line needs to carry it. False when it was interrupted, or could not be
// opened, which is logged.
bool SendTextFile(Connection& line, const std::string& name);

// Sends the file that the configuration names so, and waits until it is out. False when the name is empty.
bool SendIntroFile(Connection& line, std::string_view configured_name);

// With the LOGINTRO option, shows a byte that the caller has sent.
void LogIntroChar(uint8_t byte);

}  // namespace qx
