// The menus of the waiting mailer.
#pragma once

#include <vector>

#include "toolkit/menu_bar.h"

namespace qx {

// The `Id` of a menu item.
enum class MenuTopic {
  kMessageEditor,
  kTerminal,
  kSetup,
  kNodelist,
  kUserKeys,
  kOsShell,
  kQuit,

  kModemTransmit,
  kModemDisconnect,
  kLockKeyboard,
  kTransmitFiles,
  kRequestFiles,
  kSendMail,
  kDynamicPoll,
  kStaticPoll,
  kUserExit,

  kStaticQueue,
  kConsoleServices,
  kInboundHistory,
  kOutboundHistory,
  kRecentActivity,
  kUndialable,
  kActiveEvent,
  kRestartEvent,

  kAnswer,
  kPrinter,
  kHumanCallers,
  kExitOnMail,
  kPickupMail,
  kPresentAllAkas,
  kPrioritizeOutbound,
  kUiLevel,
};

// The items of "Your profile": choosing one leaves the menu open.
constexpr bool IsSetting(MenuTopic topic) { return topic >= MenuTopic::kAnswer; }

// Both follow the configuration as it is now.
std::vector<Menu> ConsoleMenus();
MenuBarStyle ConsoleMenuStyle();

}  // namespace qx
