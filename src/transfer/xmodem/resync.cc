#include "transfer/xmodem/resync.h"

#include <array>
#include <string>

#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "transfer/support/transfer_log.h"
#include "transfer/xmodem/wire.h"

namespace qx {
namespace {

constexpr int kPacketTenths = 50;
constexpr int kCrcByteTenths = 10;

constexpr int kMaxRounds = 3;
constexpr int kRoundTenths = 300;
constexpr int kResendTenths = 100;
constexpr int kDataTenths = 50;
constexpr int kAfterNakTenths = 5;

std::nullopt_t Refuse(TransferSession& session, std::string_view reason) {
  LogTransferDetail(session, reason);
  return std::nullopt;
}

void SendPacket(TransferLine& line, ByteSpan packet) {
  // The sender cannot answer before the last byte, so all input up to then is stale.
  line.Write(packet.first(packet.size() - 1));
  line->PurgeInput();
  line.Write(packet.back());
}

// None when the packet should be sent again.
//
// The answer comes behind blocks that were still on their way, and any of their bytes may look like ACK, NAK or SOH.
// Acting on those would put a second packet on the line, whose answer cuts the block that the first one brought, and so
// on for ever. So only the very block asked for counts, and a NAK only when silence follows it.
std::optional<ResyncResult> AwaitAnswer(TransferLine& line, int64_t block, bool behind_last_block) {
  const std::array<uint8_t, 3> block_start{ascii::kSoh, WireNumber(block), Complement(WireNumber(block))};
  std::array<uint8_t, 3> latest{};
  const Deadline limit = SetDeadline(kResendTenths);
  Deadline wait = limit;
  bool acknowledged = false;
  while (const std::optional<uint8_t> byte = line.Peek(wait)) {
    if (acknowledged && behind_last_block && byte == ascii::kEot) return ResyncResult::kEotWaiting;
    line->Consume(1);
    latest = {latest[1], latest[2], *byte};
    if (acknowledged && latest == block_start) return ResyncResult::kBlockBegun;
    if (DeadlinePassed(limit)) break;

    acknowledged = acknowledged || byte == ascii::kAck;
    wait = acknowledged ? SetDeadline(kDataTenths) : limit;
    if (byte == ascii::kNak) wait = SetDeadline(kAfterNakTenths);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> ReceiveResyncPacket(TransferLine& line) {
  line.Session().LogLine("Receiving RESYNC packet");
  const Deadline deadline = SetDeadline(kPacketTenths);
  std::string digits;
  for (std::optional<uint8_t> byte; (byte = line.Read(deadline)) != ascii::kEtx;) {
    if (!byte) return Refuse(line.Session(), "Timeout receiving RESYNC packet");
    if (*byte < '0' || *byte > '9' || digits.size() == kMaxTextLength)
      return Refuse(line.Session(), "Bad character in RESYNC packet");
    digits += static_cast<char>(*byte);
  }

  const std::optional<uint8_t> low = line.Read(SetDeadline(kCrcByteTenths));
  const std::optional<uint8_t> high = line.Read(SetDeadline(kCrcByteTenths));
  if (!low || !high || (*high << 8 | *low) != Crc16Of(AsBytes(digits)))
    return Refuse(line.Session(), "CRC error in RESYNC packet");
  if (const std::optional<int32_t> block = ParseInteger(digits)) return *block;
  return Refuse(line.Session(), "Invalid RESYNC: " + digits);
}

ResyncResult RequestResync(TransferLine& line, int64_t block, bool behind_last_block) {
  const Bytes packet = EncodeResyncPacket(block);
  for (int round = 0; round < kMaxRounds; ++round) {
    const Deadline round_end = SetDeadline(kRoundTenths);
    while (!DeadlinePassed(round_end)) {
      if (line.Broken()) return ResyncResult::kFailed;
      SendPacket(line, packet);
      if (const std::optional<ResyncResult> result = AwaitAnswer(line, block, behind_last_block)) return *result;
    }
    line.Session().LogLine("% No ACK for RESYNC packet");
  }
  return ResyncResult::kFailed;
}

}  // namespace qx
