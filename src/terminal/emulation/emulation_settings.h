// The terminal emulations by their stored numbers, and the order in which the operator steps through them.
#pragma once

#include <array>
#include <cstdint>

namespace qx {

enum class TerminalEmulation : uint8_t {
  kTty = 1,
  kAnsi = 2,  // with Avatar
  kVt52 = 3,
  kVt100 = 4,
};

// By its stored number; one that is out of range acts as TTY.
constexpr TerminalEmulation EmulationOfNumber(int number) {
  const bool known = number >= 1 && number <= static_cast<int>(TerminalEmulation::kVt100);
  return known ? static_cast<TerminalEmulation>(number) : TerminalEmulation::kTty;
}

// The first follows the last.
constexpr TerminalEmulation NextEmulation(TerminalEmulation emulation) {
  return EmulationOfNumber(static_cast<int>(emulation) + 1);
}

enum class TranslationMode : uint8_t { kNone, kConfig, kLatin1 };

// The first follows the last.
constexpr TranslationMode NextTranslation(TranslationMode mode) {
  if (mode == TranslationMode::kNone) return TranslationMode::kConfig;
  return mode == TranslationMode::kConfig ? TranslationMode::kLatin1 : TranslationMode::kNone;
}

using TranslationTable = std::array<uint8_t, 256>;

constexpr TranslationTable IdentityTable() {
  TranslationTable table{};
  for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = static_cast<uint8_t>(byte);
  return table;
}

// What the operator sets and the emulations obey. The remote can change some of it by escape sequences.
struct EmulationSettings {
  TerminalEmulation Emulation = TerminalEmulation::kTty;
  bool LocalEcho = false;
  bool CrExpansion = false;  // a received CR is shown as CR LF
  bool Wraparound = true;
  bool HexDump = false;
  bool AvatarZeroOff = false;
  bool CursorKeyMode = false;  // the VT-100 cursor keys send ESC O instead of ESC [

  TranslationMode Translation = TranslationMode::kNone;
  TranslationTable InboundTable = IdentityTable();
  TranslationTable OutboundTable = IdentityTable();
};

}  // namespace qx
