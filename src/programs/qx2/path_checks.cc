/*
 * Stops the start when a directory or file that the configuration relies on is absent. The checks
 * run in a fixed order and the first failure halts the program, so one run reports one problem.
 */
#include "programs/qx2/path_checks.h"

#include "foundation/files/file_ops.h"
#include "foundation/process/exit.h"
#include "foundation/process/program.h"
#include "platform/code_page.h"
#include "platform/host_path.h"
#include "platform/screen.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

[[noreturn]] void Refuse(const std::string& message) {
  ConsoleWriteLine("\n" + message);
  ConsoleWriteLine("\nPlease use qxsetup to correct.");
  Halt(kExitStartupFailure);
}

[[noreturn]] void RefuseMissing(std::string_view kind, std::string_view path) {
  // Cuts a single trailing separator for the message, so "C:\MAIL\" is passed on as "C:\MAIL".
  if (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);
  Refuse("\"" + HostPath(path) + "\": " + std::string(kind) + " not found.");
}

void RequireDirectory(const std::string& role, const std::string& directory) {
  // An empty setting is caught first because there would be no path to show in the "not found"
  // message.
  if (directory.empty()) Refuse(role + " directory not defined.");
  if (!KesDirExists(directory)) RefuseMissing("Path", directory);
}

}  // namespace

void CheckConfiguredPaths() {
  RequireDirectory("SYSTEM", g_directories.System);
  // Reads the mode that ChooseMode has set, so the check must come after it.
  if (g_program.TerminalModeActive) return;
  if (!KesFileExists(SystemFile(kEventFileName))) RefuseMissing("File", SystemFile(kEventFileName));
  RequireDirectory("Work", g_directories.Work);
  RequireDirectory("Nodelist", g_directories.Nodelist);
  RequireDirectory("Outbound packet", g_directories.Outbound);
  RequireDirectory("Incoming file", g_directories.Inbound);
  RequireDirectory("Incoming file", g_directories.SecureInbound);
  RequireDirectory("NetMail", g_directories.Netmail);
}

}  // namespace qx
