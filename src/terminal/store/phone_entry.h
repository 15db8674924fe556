// One system of the terminal's phone directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text/bytes.h"
#include "platform/flags.h"
#include "platform/serial_types.h"
#include "terminal/state/terminal_state.h"

namespace qx {

enum class EntryOption : uint32_t {
  kTranslateConfig = 0x01,
  kCrExpansion = 0x04,
  kWraparoundOff = 0x08,
  kLocalEcho = 0x10,
  kAvatarOff = 0x20,
  kIemsiOff = 0x40,
  kTranslateLatin1 = 0x80,  // wins over kTranslateConfig
};
QX_FLAGS(EntryOption);

// A record of TERMPHON.QX.
struct PhoneDirEntry {
  static constexpr size_t kSize = 107;
  static constexpr size_t kNameLength = 30;
  static constexpr size_t kNumberLength = 34;
  static constexpr size_t kPasswordLength = 16;
  static constexpr size_t kScriptLength = 8;

  std::string Name = {};
  std::string Number = {};
  std::string Password = {};
  uint16_t Speed = 0;
  Flags<EntryOption> Options = {};
  TerminalProtocol Protocol = TerminalProtocol::kZmodem;
  LineParity Parity = LineParity::kNone;
  uint8_t DataBits = 8;
  uint8_t StopBits = 1;
  TerminalEmulation Emulation = TerminalEmulation::kTty;
  uint16_t MacroSet = kBuiltInMacroSet;
  uint16_t Profile = kDefaultProfile;
  std::string Script = {};  // makes the call when it is not empty

  TranslationMode Translation() const;
  void SetTranslation(TranslationMode mode);

  void Encode(ByteWriter& out) const;
  // Whatever the file holds, the settings come out as ones that the terminal can use.
  static PhoneDirEntry Decode(ByteReader& in);

  bool operator==(const PhoneDirEntry&) const = default;
};

// A new entry, with the configured settings.
PhoneDirEntry DefaultPhoneEntry();

// Makes the entry's settings, macro set, profile and password those of the terminal, for a call that has connected.
void ApplyPhoneEntry(const PhoneDirEntry& entry);

}  // namespace qx
