#include "terminal/mode/terminal_mode.h"

#include <memory>
#include <vector>

#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/input/key_wait.h"
#include "foundation/input/keyboard.h"
#include "foundation/log/log.h"
#include "foundation/process/program.h"
#include "foundation/process/scoped.h"
#include "foundation/status/clock_display.h"
#include "foundation/status/main_screen.h"
#include "foundation/status/video_mode.h"
#include "foundation/text/ascii.h"
#include "foundation/time/deadline.h"
#include "line/modem/modem_commands.h"
#include "line/port/port.h"
#include "line/port/send_text.h"
#include "startup/config/load_setup.h"
#include "startup/config/system_setup.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "startup/user_picker.h"
#include "terminal/mode/terminal_loop.h"
#include "terminal/state/active_profile.h"
#include "terminal/state/capture_file.h"
#include "terminal/state/line_settings.h"
#include "terminal/state/modem_strings.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"
#include "terminal/ui/help_screens.h"

namespace qx {
namespace {

constexpr int kUserCheckTenths = 450;
constexpr int kNoticeTenths = 25;
constexpr int kResetReplyTenths = 5;
constexpr std::string_view kDayHeader = ">";

// No other copy may take the task for dead while a dialog waits.
bool KeepAlive() {
  RefreshAliveSemaphore();
  return false;
}

void SetUpKeyWait() {
  StopKeyTimeout();
  EnableKeyTimeout(!g_terminal.TerminalOnly);
  SetKeyWaitPortWatch(false);
  SetKeyIdleHook(KeepAlive);
}

void BeginLog() {
  g_program.TerminalLogEnabled = TerminalHas(TerminalFlag::kLogTerminal);
  if (!g_program.TerminalLogEnabled) return;
  if (g_terminal.TerminalOnly) {
    OpenLog(/*write_header=*/true);
  } else {
    LogWrite(kDayHeader);
  }
  BufferLogWrites();
  CommitLog();
}

// After terminal mode has ended, so that the new header names the mailer.
void EndLog() {
  if (!g_program.TerminalLogEnabled) return;
  LogWrite("+ User break, exiting");
  if (!g_terminal.TerminalOnly) LogWrite(kDayHeader);
  FlushLog();
  if (g_terminal.TerminalOnly) CloseLog();
}

bool CheckUser() {
  if (g_system.ConfiguredUsers.front().PasswordCrc == ConfiguredUser::kNoPassword) return true;
  const std::vector<size_t> users = UsersToList(ListedUsers::kAll);
  const SavedKeyWait saved;
  SetKeyTimeout(kUserCheckTenths);
  return !users.empty() && PickUser(users);
}

void StartTerminalSession() {
  ApplyDefaultLineSettings();
  OpenTerminalScreen();
  g_terminal.AvatarZeroOff = TerminalHas(TerminalFlag::kDefaultAvatarZeroOff);
  g_terminal.LocalEcho = TerminalHas(TerminalFlag::kDefaultLocalEcho);
  g_terminal.Translation = DefaultTranslationMode();
  BuildTranslationTables();
  g_terminal.MacroSet = g_terminal_config.Macros;

  const std::unique_ptr<Window> notice = g_terminal.TerminalOnly && !KeyAvailable() ? OpenProgramNotice() : nullptr;
  ComPurgeOutput();
  ComPurgeInput();
  ComPutChar(ascii::kCr);
  WaitModemDelay();
  SendStartUpStrings();

  LoadTerminalProfile(kDefaultProfile);
  if (g_terminal.ProfileRecord.Name.empty()) g_terminal_config.TerminalFlags.Clear(TerminalFlag::kInteractiveEmsi);
  ClearRemoteData();

  const Deadline notice_end = SetDeadline(kNoticeTenths);
  while (notice && !KeyAvailable() && !DeadlinePassed(notice_end)) GiveTimeSlice();
}

// The "AT" lets a modem that follows the port's rate and format find them again.
void ResetModem() {
  const std::unique_ptr<Window> notice = OpenPopupMessage("Resetting modem");
  ComPurgeInput();
  ComPurgeOutput();
  ComSetLine8N1(TerminalMaximumRate());
  ComPutChar(ascii::kCr);
  DelayTenths(1);
  ComSendString("AT\r");
  DelayTenths(kResetReplyTenths);
}

void EndCapture() {
  if (!CaptureOpen()) return;
  const std::unique_ptr<Window> notice = OpenPopupMessage("Closing capture file");
  PaintScreen();
  CloseCaptureFile();
}

void StayInTerminal() {
  const ScopedValue no_main_screen(g_main_screen.MainScreenDrawn, false);
  const ScopedValue no_flag_words(g_main_screen.FlagWordsEnabled, false);
  const ScopedValue no_clock(g_clock_state.ClockTextSuppressed, true);
  const ScopedValue no_countdown(g_clock_state.CountdownSuppressed, true);
  const Flags<LockKey> locks = GetShiftLockState();
  SetLockKeys(locks.Without(LockKey::kScrollLock));
  EnterTerminalVideoMode();
  SetCursorShape(CursorShape::kHidden);

  if (CheckUser()) {
    StartTerminalSession();
    TerminalMainLoop();
    CloseTerminalScreen();
  }

  SetCursorShape(CursorShape::kHidden);
  ResetModem();
  EndCapture();
  ComPurgeInput();
  LeaveTerminalVideoMode();
  SetCursorShape(CursorShape::kNormal);
  SetLockKeys(GetShiftLockState().Without(LockKey::kScrollLock) | (locks & LockKey::kScrollLock));
}

}  // namespace

void RunTerminalMode(TerminalStart start) {
  g_terminal = {};
  g_terminal.TerminalOnly = start == TerminalStart::kTerminalOnly;
  g_program.TerminalModeActive = true;
  const SavedKeyWait saved;
  SetUpKeyWait();
  KesTouchFile(TaskSemaphore(kInTerminalSemaphore));
  SetProgramTitle(ProgramTitle::kTerminal);
  LoadTerminalSetup();
  BeginLog();

  StayInTerminal();

  KesDeleteFile(TaskSemaphore(kInTerminalSemaphore));
  ClearRemoteData();
  g_port.ErrorCorrection = false;
  g_program.TerminalModeActive = false;
  EndLog();
}

}  // namespace qx
