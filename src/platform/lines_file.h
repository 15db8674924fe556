#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/flags.h"

namespace qx {

// The lines that a modem drives.
enum class ModemLine : uint32_t { kCts = 0x10, kDsr = 0x20, kRing = 0x40, kCarrier = 0x80 };
QX_FLAGS(ModemLine);

// The lines that the program drives.
struct ProgramLines {
  bool Dtr = false;
  bool Rts = false;
  bool Break = false;
  // Counts DTR drops modulo 16, so that a modem that looks only now and then still sees a short pulse.
  int DtrDrops = 0;
};

// A pseudo-terminal has no modem lines, so they live in the two-byte file "<device>.lines": the program writes byte 0,
// the modem byte 1. The file is opened for each use, so the modem may make, replace or remove it at any time.
class LinesFile {
 public:
  explicit LinesFile(const std::string& device) : path_(device + ".lines") {}

  // Without the file CTS and DSR are on.
  Flags<ModemLine> ReadModemLines() const;
  void WriteModemLines(Flags<ModemLine> lines) const;

  // Without the file all are off, and writing does nothing.
  ProgramLines ReadProgramLines() const;
  void WriteProgramLines(const ProgramLines& lines) const;

  // For the modem: makes the file, with CTS and DSR on.
  [[nodiscard]] bool Create() const;
  void Remove() const;

 private:
  std::optional<uint8_t> ReadByte(int offset) const;
  bool WriteByte(int offset, uint8_t byte) const;

  std::string path_;
};

}  // namespace qx
