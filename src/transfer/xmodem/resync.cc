/*
 * Decodes the packet that asks a sender to go on from another block: decimal digits, ETX, then the
 * CRC of the digits alone. Every refusal goes through Refuse, which logs the reason and yields the
 * empty result.
 */
#include "transfer/xmodem/resync.h"

#include <string>

#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "transfer/support/transfer_log.h"

namespace qx {
namespace {

constexpr int kPacketTenths = 50;
constexpr int kCrcByteTenths = 10;

std::nullopt_t Refuse(TransferSession& session, std::string_view reason) {
  LogTransferDetail(session, reason);
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> ReceiveResyncPacket(TransferLine& line) {
  line.Session().LogLine("Receiving RESYNC packet");
  const Deadline deadline = SetDeadline(kPacketTenths);
  std::string digits;
  // One deadline covers all the digits, so a slow trickle cannot stretch it. An empty read differs
  // from ETX and so enters the body, where it is refused.
  for (std::optional<uint8_t> byte; (byte = line.Read(deadline)) != ascii::kEtx;) {
    if (!byte) return Refuse(line.Session(), "Timeout receiving RESYNC packet");
    if (*byte < '0' || *byte > '9' || digits.size() == kMaxTextLength)
      return Refuse(line.Session(), "Bad character in RESYNC packet");
    digits += static_cast<char>(*byte);
  }

  // Low byte first, unlike the CRC of a block: 0x34 and then 0x12 make 0x1234.
  const std::optional<uint8_t> low = line.Read(SetDeadline(kCrcByteTenths));
  const std::optional<uint8_t> high = line.Read(SetDeadline(kCrcByteTenths));
  if (!low || !high || (*high << 8 | *low) != Crc16Of(AsBytes(digits)))
    return Refuse(line.Session(), "CRC error in RESYNC packet");
  if (const std::optional<int32_t> block = ParseInteger(digits)) return *block;
  return Refuse(line.Session(), "Invalid RESYNC: " + digits);
}

}  // namespace qx
