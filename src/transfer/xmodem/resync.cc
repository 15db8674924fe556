#include "transfer/xmodem/resync.h"

#include <string>

#include "foundation/status/session_window.h"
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

std::nullopt_t Refuse(std::string_view reason) {
  LogTransferDetail(reason);
  return std::nullopt;
}

void SendPacket(TransferLine& line, ByteSpan packet) {
  // The sender cannot answer before the last byte, so all input up to then is stale.
  line.Write(packet.first(packet.size() - 1));
  line->PurgeInput();
  line.Write(packet.back());
}

// False on a NAK or when the time for an answer is up.
bool AwaitAck(TransferLine& line) {
  const Deadline deadline = SetDeadline(kResendTenths);
  while (!DeadlinePassed(deadline)) {
    const std::optional<uint8_t> byte = line.Read(deadline);
    if (byte == ascii::kAck) return true;
    if (!byte || byte == ascii::kNak) break;
  }
  return false;
}

// The ACK may have been a byte of a block that was still on its way; only what follows tells.
bool AwaitData(TransferLine& line, Deadline limit) {
  while (const std::optional<uint8_t> byte = line.Peek(SetDeadline(kDataTenths))) {
    if (byte == ascii::kSoh || byte == ascii::kEot) return true;
    if (byte == ascii::kSyn || DeadlinePassed(limit)) break;
    line->Consume(1);
  }
  return false;
}

}  // namespace

std::optional<int64_t> ReceiveResyncPacket(TransferLine& line) {
  TheSessionWindow().LogLine("Receiving RESYNC packet");
  const Deadline deadline = SetDeadline(kPacketTenths);
  std::string digits;
  for (std::optional<uint8_t> byte; (byte = line.Read(deadline)) != ascii::kEtx;) {
    if (!byte) return Refuse("Timeout receiving RESYNC packet");
    if (*byte < '0' || *byte > '9' || digits.size() == kMaxTextLength) return Refuse("Bad character in RESYNC packet");
    digits += static_cast<char>(*byte);
  }

  const std::optional<uint8_t> low = line.Read(SetDeadline(kCrcByteTenths));
  const std::optional<uint8_t> high = line.Read(SetDeadline(kCrcByteTenths));
  if (!low || !high || (*high << 8 | *low) != Crc16Of(AsBytes(digits))) return Refuse("CRC error in RESYNC packet");
  if (const std::optional<int32_t> block = ParseInteger(digits)) return *block;
  return Refuse("Invalid RESYNC: " + digits);
}

bool RequestResync(TransferLine& line, int64_t block) {
  const Bytes packet = EncodeResyncPacket(block);
  for (int round = 0; round < kMaxRounds; ++round) {
    const Deadline round_end = SetDeadline(kRoundTenths);
    while (!DeadlinePassed(round_end)) {
      if (line.Broken()) return false;
      SendPacket(line, packet);
      if (AwaitAck(line) && AwaitData(line, round_end)) return true;
    }
    TheSessionWindow().LogLine("% No ACK for RESYNC packet");
  }
  return false;
}

}  // namespace qx
