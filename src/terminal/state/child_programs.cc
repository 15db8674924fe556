/*
 * Runs a command shell or the configured editor from the terminal and brings the terminal back
 * afterwards. Both runs hold a SuspendedTerminal: its constructor gives up what the child may
 * need, and its destructor takes it back when the run returns. A failure to start is therefore
 * reported only once the terminal is restored.
 */
#include "terminal/state/child_programs.h"

#include <string>

#include "foundation/dialogs/line_editor.h"
#include "foundation/dialogs/message_box.h"
#include "foundation/files/file_ops.h"
#include "foundation/process/program.h"
#include "foundation/process/run_program.h"
#include "foundation/status/screen_slots.h"
#include "foundation/text/macros.h"
#include "line/port/port.h"
#include "line/watch/station_release.h"
#include "startup/exit.h"
#include "startup/identity.h"
#include "terminal/state/capture_file.h"
#include "terminal/state/line_settings.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

constexpr int kMaxParametersLength = 64;

std::string g_editor_parameters;

enum class PortForChild : bool { kStaysOpen, kClosed };

// While it lives, a child program has the screen, the log and the nodelist.
class SuspendedTerminal {
 public:
  explicit SuspendedTerminal(PortForChild port) {
    SetProgramTitle(ProgramTitle::kNone);
    // What is still buffered would be missing from the file if the child read it or never came
    // back.
    FlushCaptureFile();
    RestoreCurrentDirectory();
    // Nobody would answer a call that the modem took meanwhile.
    if (dtr_lowered_) ComLowerDtr();
    if (port == PortForChild::kClosed) ComClose();
    ReleaseStation();
    ShowChildProgramNotice("Type \"EXIT\"<Enter> to return to the " + std::string(kProductId) + " Terminal");
  }

  SuspendedTerminal(const SuspendedTerminal&) = delete;
  SuspendedTerminal& operator=(const SuspendedTerminal&) = delete;

  ~SuspendedTerminal() {
    RestoreCurrentDirectory();
    ReclaimStation();
    // DTR and the line format can be set only on an open port, so this comes before both; without
    // a port the terminal cannot go on.
    if (!ComOpen()) ExitWithReason(ExitReason::kNoPort);
    if (dtr_lowered_) ComRaiseDtr();
    ApplyLineFormat();
    SetProgramTitle(ProgramTitle::kTerminal);
  }

 private:
  SavedCursor cursor_;
  // Initialised before the constructor's body, so carrier is read while the port is still open.
  // The destructor raises DTR only if this object lowered it.
  bool dtr_lowered_ = !ComCarrier();
};

RunResult RunShell() {
  const SuspendedTerminal suspended(PortForChild::kStaysOpen);
  return RunCommandShell();
}

RunResult RunEditor() {
  const SuspendedTerminal suspended(PortForChild::kClosed);
  const CommandLine command(ExpandMacros(g_terminal_config.EditorCommand, PathForm::kHost) + ' ' + g_editor_parameters);
  return RunExternalProgram(command, {.ClearScreen = true});
}

bool AskForEditorParameters() {
  constexpr std::string_view kLabel = "Parameters: ";
  // The window is 78 columns wide. The 12 characters of the label start in column 2, so the input
  // begins in column 14 and its 64 characters end in column 77.
  Window window({CentreColumn() - 38, CentreRow() - 1, CentreColumn() + 39, CentreRow() + 1});
  window.SetTitle("Editor");
  window.SetFooter("Esc-Exit");
  window.Show();
  window.Write(2, 2, kLabel);
  const EditResult typed = EditLine({.Column = window.ColumnOnScreen(2 + static_cast<int>(kLabel.size())),
                                     .Row = window.RowOnScreen(2),
                                     .MaxLen = kMaxParametersLength,
                                     .Options = EditFlag::kEscCancels},
                                    g_editor_parameters);
  // The expanded text is kept for the next call, so a macro is replaced once, with its value at
  // that time. Esc leaves the earlier parameters.
  if (typed.Entered()) g_editor_parameters = ExpandMacros(typed.Text, PathForm::kHost);
  return typed.Entered();
}

}  // namespace

void TerminalOsShell() {
  if (const RunResult result = RunShell(); !result.Ran()) {
    ShowBriefMessage("Unable to invoke OS shell (RC=" + std::to_string(static_cast<int>(result.Error)) + ")");
  }
}

void RunExternalEditor() {
  if (g_terminal_config.EditorCommand.empty()) {
    ShowBriefMessage("No editor has been defined");
  } else if (AskForEditorParameters() && !RunEditor().Ran()) {
    ShowBriefMessage("Unable to load specified program");
  }
}

}  // namespace qx
