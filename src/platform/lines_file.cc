/*
 * Shares the state of a serial line through a file of two bytes, one for the program's lines and
 * one for the modem's. Each access opens the file by its path and touches a single byte, so
 * writing one side leaves the other as it was. Create has to come before the writes.
 */
#include "platform/lines_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/descriptor.h"

namespace qx {
namespace {

constexpr int kProgramByte = 0;
constexpr int kModemByte = 1;

constexpr int kDtrBit = 0x01;
constexpr int kRtsBit = 0x02;
constexpr int kBreakBit = 0x04;
// The count has the upper four bits and wraps at 16: 17 drops are stored as 0x10 and read back as
// 1.
constexpr int kDropCountShift = 4;

constexpr Flags<ModemLine> kModemReady = ModemLine::kCts | ModemLine::kDsr;
constexpr Flags<ModemLine> kAllModemLines = kModemReady | ModemLine::kRing | ModemLine::kCarrier;

}  // namespace

Flags<ModemLine> LinesFile::ReadModemLines() const {
  const std::optional<uint8_t> byte = ReadByte(kModemByte);
  // Without a readable byte the modem counts as ready, whereas ReadProgramLines takes its lines as
  // off.
  return byte ? Flags<ModemLine>::FromBits(*byte) & kAllModemLines : kModemReady;
}

void LinesFile::WriteModemLines(Flags<ModemLine> lines) const {
  WriteByte(kModemByte, static_cast<uint8_t>(lines.bits()));
}

ProgramLines LinesFile::ReadProgramLines() const {
  const uint8_t byte = ReadByte(kProgramByte).value_or(0);
  return {.Dtr = (byte & kDtrBit) != 0,
          .Rts = (byte & kRtsBit) != 0,
          .Break = (byte & kBreakBit) != 0,
          .DtrDrops = byte >> kDropCountShift};
}

void LinesFile::WriteProgramLines(const ProgramLines& lines) const {
  WriteByte(kProgramByte, static_cast<uint8_t>((lines.Dtr ? kDtrBit : 0) | (lines.Rts ? kRtsBit : 0) |
                                               (lines.Break ? kBreakBit : 0) | lines.DtrDrops << kDropCountShift));
}

bool LinesFile::Create() const {
  const Descriptor file(open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  // Writing the second byte extends the empty file, so the program's byte reads as 0: no line set,
  // no drops.
  return file.IsOpen() && WriteByte(kModemByte, static_cast<uint8_t>(kModemReady.bits()));
}

void LinesFile::Remove() const { unlink(path_.c_str()); }

std::optional<uint8_t> LinesFile::ReadByte(int offset) const {
  const Descriptor file(open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  uint8_t byte = 0;
  if (!file.IsOpen() || pread(file.Get(), &byte, 1, offset) != 1) return std::nullopt;
  return byte;
}

bool LinesFile::WriteByte(int offset, uint8_t byte) const {
  const Descriptor file(open(path_.c_str(), O_WRONLY | O_CLOEXEC));
  return file.IsOpen() && pwrite(file.Get(), &byte, 1, offset) == 1;
}

}  // namespace qx
