#include "terminal/mode/terminal_commands.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/input/key_wait.h"
#include "foundation/time/now.h"
#include "line/port/port.h"
#include "startup/semaphores.h"
#include "terminal/dial/dial_commands.h"
#include "terminal/dial/directory_screen.h"
#include "terminal/login/chat_mode.h"
#include "terminal/state/capture_file.h"
#include "terminal/state/child_programs.h"
#include "terminal/state/confirmation.h"
#include "terminal/state/connection.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"
#include "terminal/store/macro_screens.h"
#include "terminal/store/profile_manager.h"
#include "terminal/transfer/ascii_dialog.h"
#include "terminal/ui/help_screens.h"
#include "terminal/ui/scrollback_viewer.h"
#include "terminal/ui/setting_changes.h"
#include "terminal/ui/terminal_menus.h"

namespace qx {
namespace {

using enum TerminalAction;

constexpr int kLeaveQuestionTenths = 300;

void LeaveTerminal() {
  if (ComCarrier()) {
    if (!Confirm({.Title = "Leave Terminal",
                  .Message = "You are connected, exiting will disconnect!",
                  .TimeoutTenths = kLeaveQuestionTenths})) {
      return;
    }
    if (HangUpLine()) StopConnectionTimer();
  }
  g_terminal.QuitTerminal = true;
}

// The main loop sees the carrier go, and writes the elapsed time.
void Disconnect() {
  HangUpLine();
  ClearRemoteData();
}

void ResetTimer() {
  StartConnectionTimer();
  TerminalLog("- Connection timer reset");
}

void SendBreak() {
  const std::unique_ptr<Window> notice = OpenPopupMessage("Sending BREAK");
  PaintScreen();
  ComSendBreak(BreakLength::kShort);
}

void RunCommand(TerminalAction command, TerminalTools& tools) {
  switch (command) {
    case kUpload:
      return tools.Uploads.UploadDialog();
    case kDownload:
      return tools.Downloads.DownloadDialog();
    case kAsciiUpload:
      if (const std::optional<AsciiSettings> settings = AsciiUploadDialog()) tools.Ascii.Start(*settings);
      return;
    case kMacroManagement:
      return ManageMacroSets();
    case kProfileManagement:
      return ManageProfiles();
    case kCommandHistory:
      return tools.History.ShowHistory();
    case kEditor:
      return RunExternalEditor();
    case kOsShell:
      return TerminalOsShell();
    case kLeaveTerminal:
      return LeaveTerminal();
    case kCapture:
      return ToggleCaptureFile();
    case kConversationMode:
      return ChatMode();
    case kDial:
      return DialByAddress();
    case kManualDial:
      return ManualDial();
    case kDisconnect:
      return Disconnect();
    case kPhoneDirectory:
      return RunPhoneDirectory(tools.PhoneQueue);
    case kResetTimer:
      return ResetTimer();
    case kScrollbackViewer:
      return ScrollbackViewer();
    case kSendBreak:
      return SendBreak();
    case kClearScreen:
      return ClearTerminalScreen();
    case kCurrentMacroSet:
      return PickAndSendMacro();
    case kRawModeHelp:
      return RawModeHelp();
    case kKeypadHelp:
      return KeypadHelp();
    case kProgramNotice:
      return ProgramNotice();
    default:
      return;
  }
}

// Changes settings until a command is chosen or the menus are left.
TerminalAction WorkMenus(MenuBar& bar) {
  const SavedKeyWait saved;
  SetKeyIdleHook([&bar] {
    RefreshAliveSemaphore();
    if (bar.CurrentMenu() == kOptionsMenu && ElapsedRefreshDue()) bar.Redraw();
    return false;
  });
  while (const std::optional<int> id = bar.Run()) {
    const auto action = static_cast<TerminalAction>(*id);
    if (!IsSetting(action)) return action;
    ChangeSetting(action);
    if (!bar.IsOpen()) break;
    // Its hot key may have been pressed in another menu.
    bar.ShowItem(*id);
  }
  return kNone;
}

}  // namespace

bool TerminalMenuKey(Key key, TerminalTools& tools) {
  MenuBar bar(TerminalMenus(), TerminalMenuStyle());
  if (!bar.Start(IsMouseKey(key) ? Key::kAltH : key)) return false;
  // Whatever a dialog does to the key wait ends with it.
  const SavedKeyWait saved;
  SetCursorShape(CursorShape::kHidden);
  const TerminalAction command = WorkMenus(bar);
  bar.Close();
  RunCommand(command, tools);
  SetTerminalCursorShape();
  return true;
}

}  // namespace qx
