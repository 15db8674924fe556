#include "session/request/server_line.h"

#include "foundation/text/bytes.h"
#include "session/call/hang_up.h"

namespace qx {
namespace {

constexpr int kPutLimitTenths = 100;
constexpr int kStallLimitTenths = 600;

}  // namespace

bool ServerLine::CallGoesOn() { return !CallAbortCheck(nullptr) && connection_.Carrier(); }

std::optional<uint8_t> ServerLine::ReadBefore(Deadline deadline) {
  while (!DeadlinePassed(deadline) && CallGoesOn()) {
    const std::span<const uint8_t> waiting = connection_.Peek();
    if (!waiting.empty()) {
      const uint8_t byte = waiting.front();
      connection_.Consume(1);
      return byte;
    }
    connection_.WaitForInput();
  }
  return std::nullopt;
}

void ServerLine::Put(uint8_t byte) {
  const std::span<const uint8_t> bytes(&byte, 1);
  if (connection_.Offer(bytes) > 0) return;
  const Deadline limit = SetDeadline(kPutLimitTenths);
  while (connection_.Offer(bytes) == 0 && !DeadlinePassed(limit)) connection_.WaitForRoom();
}

void ServerLine::Write(std::string_view bytes) {
  std::span<const uint8_t> rest = AsBytes(bytes);
  Deadline stall_limit;
  while (!rest.empty() && connection_.Carrier() && !DeadlinePassed(stall_limit)) {
    const size_t count = connection_.Offer(rest);
    rest = rest.subspan(count);
    if (rest.empty()) break;
    if (count > 0 || !stall_limit.IsOn()) stall_limit = SetDeadline(kStallLimitTenths);
    connection_.WaitForRoom();
  }
}

void ServerLine::WaitForOutput(int tenths) {
  const Deadline limit = SetDeadline(tenths);
  while (!connection_.OutputEmpty() && connection_.Carrier() && !DeadlinePassed(limit)) {
    connection_.WaitForOutputEmpty();
  }
}

}  // namespace qx
