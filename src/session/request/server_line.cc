#include "session/request/server_line.h"

#include "session/handshake/handshake_line.h"

namespace qx {

bool ServerLine::CallGoesOn() { return qx::CallGoesOn(connection_, nullptr); }

std::optional<uint8_t> ServerLine::ReadBefore(Deadline deadline) {
  return qx::ReadBefore(connection_, deadline, nullptr);
}

void ServerLine::Put(uint8_t byte) { PutByte(connection_, byte); }

void ServerLine::Write(std::string_view bytes) { WriteToLine(connection_, bytes); }

void ServerLine::WaitForOutput(int tenths) { qx::WaitForOutput(connection_, tenths); }

}  // namespace qx
