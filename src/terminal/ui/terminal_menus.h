#pragma once

// The terminal's menus: their items, and the values that the settings show.

#include <vector>

#include "toolkit/menu_bar.h"

namespace qx {

enum class TerminalAction : uint8_t {
  kNone,

  // Commands: the menus close before one runs.
  kUpload,
  kDownload,
  kAsciiUpload,
  kMacroManagement,
  kProfileManagement,
  kCommandHistory,
  kEditor,
  kOsShell,
  kLeaveTerminal,
  kCapture,
  kConversationMode,
  kDial,
  kManualDial,
  kDisconnect,
  kPhoneDirectory,
  kResetTimer,
  kScrollbackViewer,
  kSendBreak,
  kClearScreen,
  kCurrentMacroSet,
  kRawModeHelp,
  kKeypadHelp,
  kProgramNotice,

  // Settings: they change in the open menu.
  kBps,
  kDataBits,
  kParity,
  kStopBits,
  kWraparound,
  kCrExpansion,
  kLocalEcho,
  kEmulation,
  kHexDump,
  kTranslation,
  kAutoZmodem,
  kAvatarZero,
  kClearOnFormFeed,
  kInteractiveEmsi,
  kRawMode,
  kNumericalKeypad,
  kCursorKeyMode,
};

constexpr bool IsSetting(TerminalAction action) { return action >= TerminalAction::kBps; }

// The index of the menu that shows the time on-line.
inline constexpr int kOptionsMenu = 3;

// The `Id` of an item is its TerminalAction.
std::vector<Menu> TerminalMenus();
MenuBarStyle TerminalMenuStyle();

}  // namespace qx
