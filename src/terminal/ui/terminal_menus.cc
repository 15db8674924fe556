/*
 * Builds the five menus of the terminal as plain data, together with the functions that produce
 * the values shown beside the settings. Small helpers make each kind of item: commands, settings
 * with a value, disabled lines and status lines. Commands and settings carry their TerminalAction
 * as the Id, which is how a choice is recognised later. The value functions read the global
 * terminal, port and call state when they are called, so a menu built once can still show current
 * values. Nothing is changed here.
 */
#include "terminal/ui/terminal_menus.h"

#include <functional>
#include <string>
#include <utility>

#include "foundation/status/call_state.h"
#include "foundation/status/display_settings.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/numbers.h"
#include "foundation/text/strings.h"
#include "foundation/time/now.h"
#include "foundation/time/time_text.h"
#include "line/port/port.h"
#include "platform/code_page.h"
#include "terminal/state/capture_file.h"
#include "terminal/state/connection.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

using enum TerminalAction;
using ValueText = std::function<std::string()>;

constexpr int kRateWidth = 5;
constexpr int kStateWidth = 9;
constexpr size_t kMaxRemoteName = 25;

// Without a key, the item has no hot key and its key text stays empty. With one, the text is
// derived from the key, so the two can't disagree.
MenuItem Entry(std::string text, TerminalAction action, std::optional<Key> key = {}) {
  return {.Text = std::move(text),
          .Id = static_cast<int>(action),
          .KeyText = key ? HotKeyName(*key) : std::string(),
          .HotKey = key};
}

// Takes a function and not a string, so that the value isn't fixed when the menu is built. A hot
// key gets no KeyText here; the Options menu writes such hints into the value itself.
MenuItem Setting(std::string text, TerminalAction action, ValueText value, std::optional<Key> key = {}) {
  return {.Text = std::move(text), .Id = static_cast<int>(action), .HotKey = key, .Value = std::move(value)};
}

MenuItem HotInMenu(MenuItem item) {
  // Replaces the options instead of adding to them, which is enough for items from Entry and
  // Setting, since those set none.
  item.Options = MenuItemFlag::kHotInMenu;
  return item;
}

MenuItem Inactive(std::string text, std::string key_text = {}) {
  return {.Text = std::move(text), .KeyText = std::move(key_text), .Options = MenuItemFlag::kDisabled};
}

// Disabled, so it can't be chosen, and therefore given no Id. It differs from Inactive in having a
// live value.
MenuItem Status(std::string text, ValueText value) {
  return {.Text = std::move(text), .Options = MenuItemFlag::kDisabled, .Value = std::move(value)};
}

std::string RateText() { return g_port.ComRateLocked ? "Fixed" : LongToStrWidth(g_port.ComCurrentRate, kRateWidth); }

// On-line, the remote's name is shown once it is known, cut to 25 characters; until then a plain
// "Yes".
std::string OnlineText() {
  if (!g_terminal.Online) return "No";
  return g_call.Remote.SystemName.empty() ? "Yes" : CutText(g_call.Remote.SystemName, kMaxRemoteName);
}

// Gives rate and format in the usual short form: 2400 bps, 8 data bits, a parity whose name starts
// with N and 1 stop bit read "2400 8N1". Unlike RateText, it shows "Fixed" for a locked rate only
// while off-line; during a connection the port's current rate is shown.
std::string SpeedText() {
  const LineSettings& line = g_terminal.Line;
  const std::string rate = g_port.ComRateLocked && !g_terminal.Online ? "Fixed" : std::to_string(g_port.ComCurrentRate);
  return rate + ' ' + std::to_string(line.DataBits) + ParityName(line.Parity).front() + std::to_string(line.StopBits);
}

std::string ScrollbackText() { return LongToGroupedStr(ScrollbackSizeKb(), 0, g_country.ThousandsSeparator) + " Kb"; }

// The Column of a menu is that of the one before, plus the length of its title, plus 4: File is at
// 2, so Line is at 2 + 4 + 4 = 10, and Session at 10 + 4 + 4 = 18. A changed title moves all the
// menus after it.
Menu FileMenu() {
  return {.Title = "File",
          .Column = 2,
          .OpenKey = Key::kAltF,
          .Items = {
              Entry("Upload files", kUpload, Key::kAltF1),
              Entry("Download files", kDownload, Key::kAltF2),
              Entry("Transmit ASCII file", kAsciiUpload, Key::kAltA),
              Inactive("Run script", "n/a"),
              Entry("Macro management", kMacroManagement, Key::kAltV),
              Entry("Profile management", kProfileManagement, Key::kAltE),
              Entry("Command history", kCommandHistory, Key::kAltU),
              Entry("Editor", kEditor, Key::kAltI),
              HotInMenu(Entry("OS shell", kOsShell, Key::kAltZ)),
              HotInMenu(Entry("Leave Terminal", kLeaveTerminal, Key::kAltQ)),
          }};
}

// The items here have no hot keys and are reached through the menu. Two of them show the opposite
// of what is stored: "Allow AVT/0 sequences" negates AvatarZeroOff, and "Clear on Form Feeds"
// negates kNoClearOnFormFeed. ChangeSetting flips the stored flag, so the negation must stay on
// this side.
Menu LineMenu() {
  return {.Title = "Line",
          .Column = 10,
          .OpenKey = Key::kAltL,
          .Items =
              {
                  Setting("BPS", kBps, RateText),
                  Setting("Data bits", kDataBits, [] { return std::to_string(g_terminal.Line.DataBits); }),
                  Setting("Parity", kParity, [] { return std::string(ParityName(g_terminal.Line.Parity)); }),
                  Setting("Stop bits", kStopBits, [] { return std::to_string(g_terminal.Line.StopBits); }),
                  Setting("Wraparound", kWraparound, [] { return OnOffText(g_terminal.Wraparound); }),
                  Setting("CR expansion", kCrExpansion, [] { return g_terminal.CrExpansion ? "CR/LF" : "CR"; }),
                  Setting("Local echo", kLocalEcho, [] { return OnOffText(g_terminal.LocalEcho); }),
                  Setting("Emulation", kEmulation, [] { return std::string(EmulationName(g_terminal.Emulation)); }),
                  Setting("Hex dump mode", kHexDump, [] { return OnOffText(g_terminal.HexDump); }),
                  Setting("Translation tables", kTranslation,
                          [] { return std::string(TranslationName(g_terminal.Translation)); }),
                  Setting("Auto-Zmodem downloads", kAutoZmodem,
                          [] { return YesNoText(TerminalHas(TerminalFlag::kAutoZmodem)); }),
                  Setting("Allow AVT/0 sequences", kAvatarZero, [] { return YesNoText(!g_terminal.AvatarZeroOff); }),
                  Setting("Clear on Form Feeds", kClearOnFormFeed,
                          [] { return OnOffText(!TerminalHas(TerminalFlag::kNoClearOnFormFeed)); }),
                  Setting("Interactive EMSI", kInteractiveEmsi,
                          [] { return OnOffText(TerminalHas(TerminalFlag::kInteractiveEmsi)); }),
              },
          .ValueWidth = 6};
}

Menu SessionMenu() {
  return {.Title = "Session",
          .Column = 18,
          .OpenKey = Key::kAltS,
          .Items = {
              Entry("Capture", kCapture, Key::kAltC),
              Entry("Conversation mode", kConversationMode, Key::kAltN),
              Entry("Dial", kDial, Key::kAltD),
              Entry("Manual dial", kManualDial, Key::kAltM),
              Entry("Disconnect", kDisconnect, Key::kAltX),
              Entry("Phone directory", kPhoneDirectory, Key::kAltP),
              Entry("Reset timer", kResetTimer, Key::kAltR),
              Entry("Scroll back buffer", kScrollbackViewer, Key::kAltB),
              Entry("Send BREAK", kSendBreak, Key::kAltW),
              Entry("Clear screen", kClearScreen, Key::kAltJ),
              Inactive("Initialize modem", "n/a"),
          }};
}

// Each value is a state padded to 9 columns, followed by the key that changes it. The longest is 9
// + 12 for "<ScrollLock>", which gives the ValueWidth of 21. "Extended" has 8 letters, so a blank
// still parts it from its key.
Menu OptionsMenu() {
  // Reads the keyboard each time, so the value is right even when the user pressed the lock key
  // itself. The functions capture nothing and may outlive this call.
  const auto raw_mode = [] {
    return PadRight(OnOffText(ReadLockKeyState().ScrollLockOn), kStateWidth) + "<ScrollLock>";
  };
  const auto keypad = [] { return PadRight(OnOffText(ReadLockKeyState().NumLockOn), kStateWidth) + "<NumLock>"; };
  const auto cursor_keys = [] {
    return PadRight(g_terminal.CursorKeyMode ? "Extended" : "Normal", kStateWidth) + "<Alt-F10>";
  };
  return {.Title = "Options",
          .Column = 29,
          .OpenKey = Key::kAltO,
          .Items =
              {
                  HotInMenu(Setting("Raw mode", kRawMode, raw_mode, Key::kAltEquals)),
                  Setting("Numerical keypad", kNumericalKeypad, keypad),
                  HotInMenu(Setting("Cursor key mode", kCursorKeyMode, cursor_keys, Key::kAltF10)),
                  Inactive(""),
                  Status("Scroll back used", ScrollbackText),
                  Status("Capture", [] { return YesNoText(CaptureOpen()); }),
                  Status("On-line", OnlineText),
                  Status("Time on-line", [] { return FormatDuration(IsTimerRunning() ? ElapsedSeconds() : 0); }),
                  Status("Speed", SpeedText),
                  Inactive(""),
                  Status("Code page", [] { return std::to_string(kActiveCodePage); }),
              },
          .ValueWidth = 21};
}

// "Raw mode" and "Numerical keypad" also appear in the Options menu. The items here have Ids of
// their own and open the help screens; those there switch the setting.
Menu HelpMenu() {
  return {.Title = "Help",
          .Column = 40,
          .OpenKey = Key::kAltH,
          .Items = {
              Entry("Current macro set", kCurrentMacroSet, Key::kAltK),
              Entry("Raw mode", kRawModeHelp),
              Entry("Numerical keypad", kKeypadHelp),
              Entry("Program notice", kProgramNotice),
          }};
}

}  // namespace

// The order is that of the bar, and kOptionsMenu depends on it: Options must stay at index 3,
// counted from 0. A menu put in before it needs that constant raised.
std::vector<Menu> TerminalMenus() { return {FileMenu(), LineMenu(), SessionMenu(), OptionsMenu(), HelpMenu()}; }

// The open title and its letter share a colour, so the letter stands out only while a menu is
// closed.
MenuBarStyle TerminalMenuStyle() {
  return {.Bar = ColourOf(MainColour::kDialogText),
          .Letter = ColourOf(MainColour::kDialogHighlight),
          .OpenTitle = ColourOf(MainColour::kDialogSelected),
          .OpenLetter = ColourOf(MainColour::kDialogSelected),
          .RightText = "Esc-Exit"};
}

}  // namespace qx
