/*
 * Builds the four menus of the waiting mailer and the colours of their bar. Items come in two
 * kinds: actions, which have a hot key, and settings, which show a value asked for when needed.
 * The Id of an item is its MenuTopic; the key handler casts it back and uses it to tell a setting
 * from a command. Texts and availability are worked out on every call, so a new menu bar follows
 * the current configuration.
 */
#include "console/menu/console_menus.h"

#include <string>
#include <string_view>

#include "console/menu/profile_settings.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/main_screen.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

using enum MenuTopic;

// Room for the three characters of a SettingText, such as "n/a".
constexpr int kSettingWidth = 3;

// The common part of actions and settings. The strings are copied, so the item owns its texts. The
// search text is the first letter, "T" for "Terminal"; letters may repeat within a menu, as with
// the two "Modem" items.
MenuItem Item(MenuTopic topic, std::string_view text, std::string_view help) {
  return {.Text = std::string(text),
          .Id = static_cast<int>(topic),
          .Help = " " + std::string(help),
          .SearchText = std::string(text.substr(0, 1))};
}

// The same key is shown in the menu and acts as hot key from the waiting screen. It must therefore
// differ from the hot keys of all other items and from the keys that open the menus: Alt-P, Alt-U,
// Alt-M and Alt-Y.
MenuItem Action(MenuTopic topic, std::string_view text, Key key, std::string_view help) {
  MenuItem item = Item(topic, text, help);
  item.KeyText = HotKeyName(key);
  item.HotKey = key;
  // The flag is on for the OS shell and Quit and off for the other actions.
  item.Options.Set(MenuItemFlag::kHotInMenu, topic == kOsShell || topic == kQuit);
  return item;
}

// The value is a function instead of a text, so that a toggled setting shows its new state while
// the menu stays open. The topic is captured by copy because the item outlives this call.
MenuItem Setting(MenuTopic topic, std::string_view text, std::string_view help) {
  MenuItem item = Item(topic, text, help);
  item.Value = [topic] { return SettingText(topic); };
  return item;
}

std::vector<MenuItem> ProgramItems() {
  return {
      Action(kMessageEditor, "Message editor", Key::kAltE, "Message editor for reading and writing messages"),
      Action(kTerminal, "Terminal", Key::kAltJ, "Load the Terminal emulator"),
      Action(kSetup, "Setup", Key::kAltS, "Configuration of options, events, folders, security, etc"),
      Action(kNodelist, "Nodelist", Key::kAltN, "Load the nodelist compiler/manager"),
      Action(kUserKeys, "User keys", Key::kAltK, "Display menu with user installable function keys"),
      Action(kOsShell, "OS shell", Key::kAltZ, "Invoke OS shell session; the Mailer will be suspended"),
      Action(kQuit, "Quit", Key::kAltQ, "Leave (exit) Tolvarend"),
  };
}

// Alt-F3 and Alt-F4 also mean "Send mail" and "Force poll" inside the console services list.
// Change them in both places.
std::vector<MenuItem> UtilityItems() {
  return {
      Action(kModemTransmit, "Modem transmit", Key::kAltT, "Transmit string to modem"),
      Action(kModemDisconnect, "Modem disconnect", Key::kAltX,
             "Disconnect incoming call and/or re-initialize the modem"),
      Action(kLockKeyboard, "Lock keyboard", Key::kAltL, "Lock keyboard with a password against unauthorized use"),
      Action(kTransmitFiles, "Transmit files", Key::kAltF1, "Transmit one or more files to a specific system"),
      Action(kRequestFiles, "Request files", Key::kAltF2, "Request one or more files from a specific system"),
      Action(kSendMail, "Send mail", Key::kAltF3, "Send mail waiting for a system immediately"),
      Action(kDynamicPoll, "Force poll (dynamic)", Key::kAltF4,
             "Force call to a specific system (removed when a rescan occurs)"),
      Action(kStaticPoll, "Force poll (static)", Key::kAltF5,
             "Force call to a specific system (not removed when a rescan occurs)"),
      Action(kUserExit, "User exit", Key::kAltD, "Terminate (leave) Tolvarend with specific errorlevel"),
  };
}

// Alt-F9 must stay with the static queue: the console services list leaves by pushing that key,
// and this hot key is what then opens the queue.
std::vector<MenuItem> MailItems() {
  return {
      Action(kStaticQueue, "Static queue", Key::kAltF9, "Static queue manager"),
      Action(kConsoleServices, "Console services", Key::kAltC,
             "Outgoing mail status, temporary console services, forced polling, etc."),
      Action(kInboundHistory, "Inbound history", Key::kAltI, "Incoming calls for 'x' number of days"),
      Action(kOutboundHistory, "Outbound history", Key::kAltO, "Outgoing calls for 'x' number of days"),
      Action(kRecentActivity, "Recent activity", Key::kAltR, "The last 48 hours of activity"),
      Action(kUndialable, "Undialable", Key::kAltV, "Manager for undialable systems"),
      Action(kActiveEvent, "Active event", Key::kAltA, "Information about the currently active event"),
      Action(kRestartEvent, "Restart event", Key::kAltF7, "Rescan NetMail folder and process outbound mail"),
  };
}

// The help lines for "Answer" and "Human callers" use the same tests as IsAvailable in the profile
// settings, so an item showing "n/a" also explains why. Change the two together.
std::vector<MenuItem> ProfileItems() {
  // Made by Item and not by Setting: the "n/a" is a fixed key text and there is no value to ask
  // for. Its topic still counts as a setting, so choosing it leaves the menu open.
  MenuItem ui_level = Item(kUiLevel, "UI level", "");
  ui_level.KeyText = kNotAvailable;
  return {
      Setting(kAnswer, "Answer",
              g_mailer.AnswersCalls() ? "Temporarily disable/enable Manual Answer"
                                      : "Not available unless Manual Answer is enabled"),
      Setting(kPrinter, "Printer", "<C> Toggle printout of incoming messages"),
      Setting(kHumanCallers, "Human callers",
              g_mailer.Has(MailerOption::kMailOnly) ? "Not available on mail-only systems"
                                                    : "Temporarily prevent human callers from getting through"),
      Setting(kExitOnMail, "Exit on mail", "Toggle exit on received mail"),
      Setting(kPickupMail, "Pickup mail", "Attempt to pick-up waiting mail during outbound sessions"),
      Setting(kPresentAllAkas, "Present all AKAs", "Present all your addresses to remote systems during EMSI sessions"),
      Setting(kPrioritizeOutbound, "Prioritize outbound",
              "Prioritize outbound calls over inbound calls (if there is outgoing mail)"),
      ui_level,
  };
}

}  // namespace

// Each column is the one before plus the length of that title plus a gap of four: 2 + 8 + 4 = 14
// for "Utilities", 14 + 9 + 4 = 27 for "Mail" and 27 + 4 + 4 = 35 for "Your profile". A renamed
// title moves those to its right.
std::vector<Menu> ConsoleMenus() {
  return {
      {.Title = "Programs", .Column = 2, .OpenKey = Key::kAltP, .Items = ProgramItems()},
      {.Title = "Utilities", .Column = 14, .OpenKey = Key::kAltU, .Items = UtilityItems()},
      {.Title = "Mail", .Column = 27, .OpenKey = Key::kAltM, .Items = MailItems()},
      {.Title = "Your profile",
       .Column = 35,
       .OpenKey = Key::kAltY,
       .Items = ProfileItems(),
       .ValueWidth = kSettingWidth},
  };
}

// The open title and its letter share one colour, so the letter does not stand out while the menu
// is open. The bar ends one column before the clock, which goes on running during the menu.
MenuBarStyle ConsoleMenuStyle() {
  return {.Bar = ColourOf(MainColour::kDialogText),
          .Letter = ColourOf(MainColour::kDialogHighlight),
          .OpenTitle = ColourOf(MainColour::kDialogSelected),
          .OpenLetter = ColourOf(MainColour::kDialogSelected),
          .BlankedColumns = kClockColumn - 1,
          .HelpRow = true};
}

}  // namespace qx
