/*
 * Binds the hooks that shared code calls to the mailer's own functions and sets its exit
 * procedure. It has to run before MailerMain, whose stages may already end through the exit hook.
 * Small lambdas adapt functions that take an argument to hooks that pass none.
 */
#include "programs/qx2/wiring.h"

#include "console/menu/console_key.h"
#include "console/programs/os_shell.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/process/exit.h"
#include "foundation/process/program.h"
#include "foundation/status/main_screen.h"
#include "line/port/port.h"
#include "line/watch/external_semaphores.h"
#include "mail/outbound/outbound_state.h"
#include "programs/qx2/exit_sequence.h"
#include "session/handshake/fts1_identification.h"
#include "session/loop/main_loop.h"
#include "terminal/mode/terminal_mode.h"
#include "terminal/state/child_programs.h"
#include "transfer/support/transfer_state.h"

namespace qx {

void WireHooks() {
  SetExitProcedure(MailerExitProc);
  g_exit_sequence_hook.Wire(RunExitSequence);
  g_port_data_waiting_hook.Wire(ComCharReady);
  g_refresh_flag_words.Wire([] { RefreshSemaphoreFlags({.CheckFreeze = true}); });
  g_save_outbound_hook.Wire([] { ControlOutboundState(OutboundAction::kSave); });
  g_discard_outbound_hook.Wire([] { ControlOutboundState(OutboundAction::kDiscard); });
  g_identify_caller_hook.Wire(IdentifyRemoteFromPacket);
  g_console_key_hook.Wire(HandleConsoleKey);
  // The mode is looked up when the hotkey is used, not here, where ChooseMode has yet to set it.
  g_os_shell_hotkey.Wire([] { g_program.TerminalModeActive ? TerminalOsShell() : RunDialogOsShell(); });
  g_terminal_mode_hook.Wire([] { RunTerminalMode(TerminalStart::kFromConsole); });
  // Must stay last: a hook wired below it would still count as unwired.
  HookBase::AssertAllWired();
}

}  // namespace qx
