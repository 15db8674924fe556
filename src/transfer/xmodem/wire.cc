/*
 * Turns blocks, file headers and RESYNC packets into line bytes, and reads headers back.
 * HeaderBlock's Encode and Decode share the offsets below, while the meaning of the date and flags
 * depends on the header form, so a change to one needs its counterpart in the other. EncodeBlock
 * frames the 128 bytes that Encode yields just as it does file data.
 */
#include "transfer/xmodem/wire.h"

#include <algorithm>
#include <numeric>

#include "foundation/text/ascii.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"

namespace qx {
namespace {

constexpr size_t kNameOffset = 8;
constexpr size_t kNameSent = 16;
constexpr size_t kNameRead = 13;
constexpr size_t kProgramOffset = 25;
constexpr size_t kProgramSent = 14;
constexpr size_t kProgramRead = 15;
constexpr size_t kOverdriveOffset = 40;
constexpr size_t kResyncOffset = 41;  // in a Telink header: the sender can do CRC
constexpr size_t kMacFlowOffset = 42;

}  // namespace

Bytes ComputeBlockCheck(const BlockData& data, BlockCheck check) {
  // The cast keeps the low eight bits of the sum: 300 becomes 44.
  if (check == BlockCheck::kChecksum) return {static_cast<uint8_t>(std::accumulate(data.begin(), data.end(), 0))};
  ByteWriter out;
  out.BigU16(Crc16Of(data));
  return out.Take();
}

Bytes EncodeBlock(uint8_t start, int64_t block, const BlockData& data, BlockCheck check) {
  ByteWriter out;
  out.U8(start);
  // Block 300 travels as 44, followed by 211.
  out.U8(WireNumber(block));
  out.U8(Complement(WireNumber(block)));
  out.Raw(data);
  out.Raw(ComputeBlockCheck(data, check));
  return out.Take();
}

BlockData HeaderBlock::Encode(HeaderForm form) const {
  const bool sealink = form == HeaderForm::kSeaLink;
  ByteWriter out(kBlockSize);
  out.U32(static_cast<uint32_t>(File.Size));
  out.U32(sealink ? static_cast<uint32_t>(File.Time) : UnixToPacked(File.Time));
  out.Padded(sealink ? File.Name : FitText(File.Name, kNameSent), kNameSent);
  out.At(kProgramOffset).Padded(Program, kProgramSent);
  out.At(kOverdriveOffset).U8(sealink && OverdriveOffered ? 1 : 0);
  out.At(kResyncOffset).U8(!sealink || ResyncSupported ? 1 : 0);
  out.At(kMacFlowOffset).U8(sealink ? 1 : 0);

  BlockData data{};
  std::ranges::copy(out.View(), data.begin());
  return data;
}

HeaderBlock HeaderBlock::Decode(const BlockData& data, HeaderForm form) {
  const bool sealink = form == HeaderForm::kSeaLink;
  ByteReader in(data);
  HeaderBlock header;
  // A size with its top bit set reads as negative and becomes 0.
  header.File.Size = std::max(in.I32(), 0);
  // A date of 0 leaves File.Time untouched. A SEAlink date goes through the packed form and back,
  // so both forms yield a time that a packed date can express.
  if (const uint32_t date = in.U32(); date != 0)
    header.File.Time = PackedToUnixTime(sealink ? UnixToPacked(date) : date);
  header.File.Name = TrimTrailing(in.At(kNameOffset).Asciiz(kNameRead));
  header.Program = in.At(kProgramOffset).Asciiz(kProgramRead);
  header.OverdriveOffered = sealink && in.At(kOverdriveOffset).U8() != 0;
  // In a Telink header this byte speaks of CRC, so it must not pass for RESYNC support.
  header.ResyncSupported = sealink && in.At(kResyncOffset).U8() != 0;
  return header;
}

Bytes EncodeResyncPacket(int64_t block) {
  const std::string digits = std::to_string(block);
  ByteWriter out;
  out.U8(ascii::kSyn);
  out.Text(digits);
  out.U8(ascii::kEtx);
  // Low byte first, as ReceiveResyncPacket reads it; SYN and ETX stay outside the CRC.
  out.U16(Crc16Of(AsBytes(digits)));
  return out.Take();
}

}  // namespace qx
