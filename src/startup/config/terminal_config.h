// The terminal's settings in SETUP.QX, and the IEMSI login profiles.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/flags.h"

namespace qx {

enum class TerminalFlag : uint32_t {
  kConnectBeep = 0x00000001,
  kAlertSound = 0x00000002,  // at the end of a transfer
  kTranslateConfig = 0x00000004,
  kRows50 = 0x00000008,
  kAutoZmodem = 0x00000010,
  kDefaultWrapOff = 0x00000020,
  kDefaultLocalEcho = 0x00000040,
  kDefaultAvatarZeroOff = 0x00000080,
  kKeepVideoMode = 0x00000100,
  kNoClearOnFormFeed = 0x00000200,
  kInteractiveEmsi = 0x00000400,
  kCustomPalette = 0x00000800,
  kLogTerminal = 0x00001000,
  kInactivityTimeout = 0x00004000,
  kVt100SwapBackspace = 0x00008000,
  kInsertCursor = 0x00010000,
  kBlockCursor = 0x00020000,      // wins over kInsertCursor
  kTranslateLatin1 = 0x00040000,  // wins over kTranslateConfig
  kRows28 = 0x00080000,
  kRows33 = 0x00100000,
  kNoDialScripts = 0x00200000,
};
QX_FLAGS(TerminalFlag);

// What an IEMSI login asks the remote system for.
enum class ProfileOption : uint32_t {
  kHotKeys = 0x01,
  kQuiet = 0x02,
  kScreenPausing = 0x04,
  kFullScreenEditor = 0x08,
  kNews = 0x10,
  kNewMail = 0x20,
  kNewFiles = 0x40,
  kScreenClearing = 0x80,
};
QX_FLAGS(ProfileOption);

// An IEMSI login: the default one in SETUP.QX, or a record of TERMPROF.QX.
struct TerminalProfile {
  static constexpr size_t kSize = 94;
  static constexpr size_t kNameLength = 29;
  static constexpr size_t kHandleLength = 19;
  static constexpr size_t kPasswordLength = 19;

  std::string Name;
  std::string Handle;
  std::string Password;
  Flags<ProfileOption> Options;
  std::array<uint8_t, 20> Reserved{};  // travels with the record unchanged

  void Encode(std::span<uint8_t, kSize> bytes) const;
  static TerminalProfile Decode(std::span<const uint8_t, kSize> bytes);
};

// The terminal's section of SETUP.QX. The offsets are in setup_layout.h.
struct TerminalConfig {
  std::string FirstModemString;  // both are sent when a terminal session starts
  std::string SecondModemString;
  uint16_t ScrollbackKilobytes = 0;
  uint8_t DefaultEmulation = 0;        // TTY, ANSI, VT-52, VT-100, counted from 0
  uint8_t DefaultProtocol = 0;         // Zmodem, Xmodem, Telink, SEAlink, Zmodem text, counted from 0
  std::array<std::string, 24> Macros;  // Shift-F1 to F12, then Ctrl-F1 to F12
  std::string DownloadDirectory;
  std::string UploadMask;
  std::array<uint8_t, 256> InboundTable{};  // the "Config" translation
  std::array<uint8_t, 256> OutboundTable{};
  uint8_t DialRetrySeconds = 0;
  Flags<TerminalFlag> TerminalFlags;
  std::string EditorCommand;
  TerminalProfile DefaultProfile;
  uint32_t InactivityTenths = 0;
  std::array<uint8_t, 8> Vt100Attributes{};  // indexed by bold (1) + underline (2) + reverse (4)
};

// Reloaded whenever terminal mode starts.
// Written by: startup/config, terminal/mode, terminal/store, terminal/ui.
inline TerminalConfig g_terminal_config;

}  // namespace qx
