#include "mail/store/server_script.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/flag_file.h"
#include "foundation/files/paths.h"
#include "foundation/log/log.h"
#include "foundation/process/run_program.h"
#include "foundation/text/macros.h"
#include "foundation/text/strings.h"
#include "line/port/port.h"
#include "line/watch/freeze.h"
#include "line/watch/station_release.h"
#include "mail/format/kludges.h"
#include "platform/host_path.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/identity.h"
#include "startup/semaphores.h"
#include "toolkit/glyphs.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr int kSemaphoreAttempts = 100;
constexpr std::string_view kLogCommand = "%LOG";

void TouchSemaphore(std::string_view name) {
  const std::string path = ExpandMacros(g_directories.Semaphore + UpperCaseStr(FileNamePart(name)));
  LogWrite(TouchWithRetries(path, kSemaphoreAttempts) ? "& " + HostPath(path) + ": updated/created"
                                                      : "? " + FileErrorText(path));
}

void ChangeScriptDirectory(const std::string& command, const std::string& directory) {
  if (directory.empty()) {
    LogWrite("? " + command + ": Command requires one parameter");
  } else if (ChangeDirectory(directory)) {
    LogWrite("& " + command + ": Changed to " + HostPath(directory));
  } else {
    LogWrite("? " + command + " " + FileErrorText(directory));
  }
}

void SuspendForServerCommand() {
  DeleteInSessionSemaphore();
  if (g_mailer.Has(MailerOption::kBusyByDtr)) ComLowerDtr();
  ComClose();
  ReleaseStation();
  ClearScreen();
  WriteText(1, 1, CentreText("Processing QXSERVER request", ScreenColumns()));
  FillArea(WholeRow(2), glyph::kHorizontal, kNormalAttribute);
  MoveCursor(1, 3);
}

void ResumeAfterServerCommand(bool port_was_open) {
  ReclaimStation();
  if (!port_was_open) return;
  ReclaimPort();
  if (!g_port.ComRateLocked) ComSetLine8N1(g_port.ComLockedRate);
}

}  // namespace

ServerRequestReader::ServerRequestReader() {
  SetCommentChar(kKludgeMark);
  SetOptions(ReaderOption::kSharedOpen);
}

bool ServerRequestReader::ProcessLine(const std::string& line) {
  const std::string text = TrimText(ExpandMacros(line, line.starts_with('%') ? PathForm::kProgram : PathForm::kHost));
  const std::vector<std::string> words = SplitWords(text);
  if (words.empty()) return true;
  if (debug_mode_) LogWrite("& \"" + text + "\"");

  const std::string command = UpperCaseStr(words[0]);
  if (command == "%END") return false;
  if (command.starts_with('%')) {
    RunCommand(command, words, text);
  } else {
    RunProgram(command, text);
  }
  return true;
}

void ServerRequestReader::RunCommand(const std::string& command, const std::vector<std::string>& words,
                                     std::string_view line) {
  const std::string parameter = words.size() > 1 ? words[1] : "";
  if (command == kLogCommand) {
    LogWrite("& " + TrimText(line.substr(kLogCommand.size())));
  } else if (command == "%DEBUG") {
    SetDebugMode(command, UpperCaseStr(parameter));
  } else if (command == "%SEMAPHORE") {
    for (const std::string& name : std::span(words).subspan(1)) TouchSemaphore(name);
  } else if (command == "%CHD") {
    ChangeScriptDirectory(command, parameter);
  } else if (command == "%KILLMSG") {
    remove_message_ = true;
    LogWrite("& " + command + ": Request message will be removed");
  } else if (command != "%") {
    LogWrite("? " + command + ": Unknown command");
  }
}

void ServerRequestReader::SetDebugMode(const std::string& command, std::string_view setting) {
  if (setting != "ON" && setting != "OFF") {
    LogWrite("? " + command + ": Command requires one parameter (ON/OFF)");
    return;
  }
  debug_mode_ = setting == "ON";
  LogWrite(debug_mode_ ? "& Debug mode enabled" : "& Debug mode disabled");
}

void ServerRequestReader::RunProgram(const std::string& program, const std::string& line) const {
  SetProgramTitle(ProgramTitle::kNone);
  LogWrite("& Exec: " + line);
  // Whoever knows the password is trusted like the operator, so the line may use the command processor.
  const RunResult result = RunExternalProgram(
      CommandLine(line),
      {.BeforeHook = SuspendForServerCommand, .AfterHook = [open = ComIsOpen()] { ResumeAfterServerCommand(open); }});
  SetProgramTitle(ProgramTitle::kMailer);
  if (!result.Ran()) {
    LogWrite("? " + FileErrorText(program, result.Error));
  } else if (result.ExitCode != 0 || debug_mode_) {
    LogWrite("& " + HostPath(program) + ": Errorlevel=" + std::to_string(result.ExitCode));
  }
}

}  // namespace qx
