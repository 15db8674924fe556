// EMSI/MD5: each side sends a challenge, and the password travels only as a digest of the other side's.
#pragma once

#include <string>
#include <string_view>

#include "session/handshake/emsi_sequence.h"

namespace qx {

class Connection;
class ConnectProgressWindow;

// Both are empty with the NOEMSIMD5 option; the remote's also until it has arrived.
struct Md5Challenges {
  std::string Own;
  std::string Remote;
};

// A challenge made of the date and time; empty with NOEMSIMD5. Each is later than the one before, and its sequence
// holds no "CC", which an FTS-1 caller would take for requests for its first block.
std::string MakeMd5Challenge();

// What stands in the place of the password in a packet.
std::string Md5Response(std::string_view challenge, std::string_view password);

// Sends nothing for an empty challenge.
void SendMd5Challenge(Connection& line, std::string_view challenge, EmsiEnding ending);

// Whether enough of a challenge sequence has been collected to hand it to ReceiveMd5Challenge.
bool BeginsMd5Challenge(std::string_view collected);

// Reads the rest of that sequence from the line. A bad one is reported and gives an empty challenge.
std::string ReceiveMd5Challenge(Connection& line, std::string_view collected, ConnectProgressWindow* window);

}  // namespace qx
