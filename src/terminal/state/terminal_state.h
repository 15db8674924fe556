#pragma once

// What the parts of the terminal share. Every entry into terminal mode starts with a fresh state. Whether the terminal
// is active, and logs, is in g_program; its configuration is g_terminal_config.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/serial_types.h"
#include "startup/config/terminal_config.h"
#include "terminal/emulation/emulation_settings.h"

namespace qx {

// In the order of their stored numbers.
enum class TerminalProtocol : uint8_t { kZmodem, kXmodem, kTelink, kSeaLink, kZmodemText };

// One that is out of range acts as Zmodem.
TerminalProtocol ProtocolOfNumber(int number);

std::string_view ProtocolName(TerminalProtocol protocol);
std::string_view EmulationName(TerminalEmulation emulation);
std::string_view TranslationName(TranslationMode mode);
std::string_view ParityName(LineParity parity);

// The texts of Shift-F1 to F12, then of Ctrl-F1 to F12.
using MacroTexts = std::array<std::string, 24>;

inline constexpr uint16_t kBuiltInMacroSet = 0xFFFF;
inline constexpr uint16_t kDefaultProfile = 0;

struct TerminalState : EmulationSettings {
  static constexpr size_t kMaxPasswordLength = 16;

  bool TerminalOnly = false;  // started as a terminal, not from the mailer's console
  bool Online = false;        // carrier has been seen since the last drop
  bool TimerRunning = false;  // see connection.h
  bool IemsiSessionActive = false;
  bool QuitTerminal = false;

  LineSettings Line;
  TerminalProtocol DefaultProtocol = TerminalProtocol::kZmodem;

  MacroTexts MacroSet;
  uint16_t MacroSetNumber = kBuiltInMacroSet;

  uint16_t CurrentProfile = kDefaultProfile;
  TerminalProfile ProfileRecord;
  // What "~P" and an IEMSI login send: the profile's password or, during a call, that of the entry dialled.
  std::string ProfilePassword;
};

// Written by: terminal/dial, terminal/login, terminal/mode, terminal/state, terminal/store, terminal/transfer,
// terminal/ui.
inline TerminalState g_terminal;

inline bool TerminalHas(TerminalFlag flag) { return g_terminal_config.TerminalFlags.Has(flag); }

// The translation that the configuration asks for.
TranslationMode DefaultTranslationMode();

// Shows the cursor in the configured shape.
void SetTerminalCursorShape();

// Writes and commits a log line, when the terminal logs.
void TerminalLog(std::string_view text);

// Forgets who is at the other end: identity, addresses, program and the modem's last line.
void ClearRemoteData();

// Sends a typed character through the outbound table.
void SendTranslated(char character);

}  // namespace qx
