#include "startup/config/load_setup.h"

#include "foundation/files/file_ops.h"
#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/log/log.h"
#include "foundation/process/exit.h"
#include "foundation/process/program.h"
#include "platform/host_path.h"
#include "platform/screen.h"

namespace qx {
namespace {

std::string SetupPath() {
  std::string path = g_environment.SetupFileDirectory + std::string(SetupFile::kName);
  if (g_environment.SetupDirectoryFromEnvironment || KesFileExists(path)) return path;
  return std::string(SetupFile::kName);
}

std::string_view MissingSetting(const SystemSetup& system) {
  if (system.MainAddress().Zone == 0 || system.MainAddress().Net == 0) return "Incomplete primary address specified";
  if (system.ConfiguredUsers[0].Name.empty()) return "Must specify at least one user";
  return {};
}

SetupFile ReadSetupOrHalt() {
  SetupReading reading = ReadSetup();
  if (reading.File) return std::move(*reading.File);
  ClearScreen(kNormalAttribute);
  ConsoleWriteLine(reading.Problem + "\n");
  if (reading.Rejected) ConsoleWriteLine("Run qxsetup to correct.\n");
  Halt(kExitStartupFailure);
}

}  // namespace

SetupReading ReadSetup(NameFields names) {
  const std::string path = SetupPath();
  Bytes image(SetupFile::kSize);
  KesFile file;
  if (!KesFileOpen(path, kReadDenyWrite, file) || !KesFileReadExact(file, image)) {
    return {.Problem = FileErrorText(path)};
  }
  SetupFile setup = SetupFile::Decode(image, names);
  std::string_view reason = SetupFile::Verify(image);
  if (reason.empty()) reason = MissingSetting(setup.System);
  if (!reason.empty()) return {.Problem = HostPath(path) + ": " + std::string(reason), .Rejected = true};
  return {.File = std::move(setup)};
}

void LoadSetup() { ApplySetup(ReadSetupOrHalt()); }

void ReloadSetup() {
  const SetupReading reading = ReadSetup();
  if (reading.File) {
    ApplySetup(*reading.File);
  } else {
    LogWrite("? " + reading.Problem);
  }
}

void LoadTerminalSetup() {
  SetupFile file = ReadSetupOrHalt();
  file.Mailer = g_mailer;
  ApplySetup(file);
}

}  // namespace qx
