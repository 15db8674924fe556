// Carries one EMSI_DAT packet over the line, with its acknowledgements and retries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

class Connection;
class ConnectProgressWindow;

// True when the remote has acknowledged the packet with this text and carrier is still up.
bool SendEmsiPacket(Connection& line, std::string_view text, ConnectProgressWindow* window);

// Receives and acknowledges a packet and returns its text; none, with the reason logged, when no good one came. The
// answering side asks for the packet, and repeats `own_challenge` to a caller that has missed it.
std::optional<std::string> ReceiveEmsiPacket(Connection& line, std::string_view own_challenge,
                                             ConnectProgressWindow* window);

// Where the lines about a received packet go: to the log and, on an answered call, to the activity area.
void LogEmsiReceive(std::string_view text);

// Such a line of the debug class, written only with the EMSIDEBUG option.
void TraceEmsiReceive(std::string_view text);

}  // namespace qx
