#include "terminal/mode/terminal_loop.h"

#include "foundation/dialogs/message_box.h"
#include "foundation/input/keyboard.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/macros.h"
#include "foundation/time/deadline.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "startup/config/options.h"
#include "startup/semaphores.h"
#include "terminal/mode/key_rules.h"
#include "terminal/mode/terminal_commands.h"
#include "terminal/state/active_profile.h"
#include "terminal/state/connection.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

// So many received bytes are shown before the keyboard has its turn.
constexpr int kBytesPerPass = 256;

// A key that cuts the hint short is meant for the terminal.
void ShowHelpHint() {
  const std::optional<Key> key = ShowBriefMessage("Press Alt-H for help");
  if (key && key != Key::kEsc && key != Key::kEnter) PushKeyWord(*key);
}

KeyContext CurrentKeyContext() {
  const LockKeyState locks = ReadLockKeyState();
  return {.Emulation = g_terminal.Emulation,
          .CursorKeyMode = g_terminal.CursorKeyMode,
          .RawMode = locks.ScrollLockOn,
          .NumLock = locks.NumLockOn,
          .Vt100SwapBackspace = TerminalHas(TerminalFlag::kVt100SwapBackspace),
          .NoRawExtended = g_options.NoRawExtd};
}

class TerminalLoop {
 public:
  void Run();

 private:
  void ShowWaitingBytes();
  void FollowCarrier();
  void BeginOrEndCall();
  void RestartInactivity();
  void StepAsciiUpload();
  void HandleKey(Key key);
  void Echo(char character);

  TerminalTools tools_;
  Deadline inactivity_deadline_;
};

void TerminalLoop::Run() {
  RestartInactivity();
  if (!KeyAvailable()) ShowHelpHint();
  SetTerminalCursorShape();

  while (!g_terminal.QuitTerminal) {
    // What arrived before the carrier changed is shown first.
    if (ComCharReady()) {
      ShowWaitingBytes();
    } else {
      FollowCarrier();
    }
    PlaceTerminalCursor();
    RefreshAliveSemaphore();

    if (tools_.Ascii.Active()) {
      StepAsciiUpload();
      RestartInactivity();
    } else if (KeyAvailable()) {
      HandleKey(GetKey());
      RestartInactivity();
    } else if (!ComCharReady()) {
      GiveTimeSlice();
    }
  }
}

// Byte by byte, because an escape sequence, a login or a download may go on to read the line itself.
void TerminalLoop::ShowWaitingBytes() {
  for (int count = 0; count < kBytesPerPass && ComCharReady(); ++count) {
    ShowReceived(static_cast<char>(ComGetChar()));
    if (TakeZmodemAutostart()) tools_.Downloads.AutoDownload();
  }
}

void TerminalLoop::FollowCarrier() {
  if (ComCarrier() != g_terminal.Online) {
    BeginOrEndCall();
  } else if (!g_terminal.Online && DeadlinePassed(inactivity_deadline_)) {
    g_terminal.QuitTerminal = true;
    HangUpLine();
  }
}

void TerminalLoop::BeginOrEndCall() {
  g_terminal.Online = !g_terminal.Online;
  g_terminal.IemsiSessionActive = false;
  g_terminal.CrExpansion = false;
  g_port.ErrorCorrection = false;
  ClearRemoteData();
  ResetEmulation();
  if (g_terminal.Online) {
    StartConnectionTimer();
    TerminalLog("  Carrier detected");
  } else {
    StopConnectionTimer();
    RestartInactivity();
    // The password of a directory entry is not for the next host, which could have it for the asking.
    ResetProfilePassword();
  }
}

void TerminalLoop::RestartInactivity() {
  if (TerminalHas(TerminalFlag::kInactivityTimeout) && !g_terminal.TerminalOnly) {
    inactivity_deadline_ = SetDeadline(g_terminal_config.InactivityTenths);
  }
}

void TerminalLoop::StepAsciiUpload() {
  if (KeyAvailable()) return tools_.Ascii.ConfirmAbort();
  // A full port would drop the character.
  if (!ComOutputRoom()) return ComWaitForRoom();
  tools_.Ascii.Step([](char character) {
    SendTranslated(character);
    if (g_terminal.LocalEcho) ShowEmulated(character);
  });
}

void TerminalLoop::HandleKey(Key key) {
  const KeyMeaning meaning = MeaningOfKey(key, CurrentKeyContext());
  switch (meaning.What) {
    case KeyMeaning::Use::kSequence:
      return ComSendString(meaning.Text);
    case KeyMeaning::Use::kCharacter:
      SendTranslated(meaning.Text.front());
      return Echo(meaning.Text.front());
    case KeyMeaning::Use::kErase:
      ComSendString(meaning.Text);
      return Echo(meaning.Text.front());
    case KeyMeaning::Use::kMacro:
      return ComSendEscaped(ExpandMacros(g_terminal.MacroSet[meaning.Macro]), g_terminal.ProfilePassword);
    case KeyMeaning::Use::kMenu:
      if (!TerminalMenuKey(key, tools_)) ShowHelpHint();
  }
}

void TerminalLoop::Echo(char character) {
  tools_.History.NoteTyped(character);
  if (g_terminal.LocalEcho) TtyOutput(character);
}

}  // namespace

void TerminalMainLoop() { TerminalLoop().Run(); }

}  // namespace qx
