// qxsetup: writes the binary configuration of a station from a text file.

#include "foundation/files/kes_error.h"
#include "foundation/files/kes_file.h"
#include "foundation/files/paths.h"
#include "platform/host_path.h"
#include "platform/process.h"
#include "qxsetup/station.h"

namespace qx {
namespace {

constexpr std::string_view kUsage = R"(Usage: qxsetup STATION.INI

Writes SETUP.QX, EVENT.QX, PASSWORD.QX, REQUEST.QX and MODEM.QX from the settings in
STATION.INI, and makes the station's directories. Unless the file says otherwise, all
of them go where it lies. examples/station.ini explains every setting.

Exit status: 0 done; 1 a setting is wrong, and nothing was written; 2 any other failure.
)";

// The values are those that kUsage promises to scripts, so the two must change together.
enum ExitStatus { kDone = 0, kBadSettings = 1, kFailure = 2 };

ExitStatus Failure(const std::string& message) {
  WriteStandardError("qxsetup: " + message + "\n");
  return kFailure;
}

// The full host path, with a closing separator.
std::string DirectoryOf(const std::string& file) {
  // A relative name is joined to the working directory first, so that the paths stored in the
  // setup do not depend on where qxsetup was started.
  std::string directory =
      HostPath(file.starts_with('/') ? DirectoryPart(file) : WorkingDirectory() + "/" + DirectoryPart(file));
  // SectionReader::Path puts this text directly before a relative path, so "/bbs" without its
  // separator would turn "mail" into "/bbsmail".
  if (!directory.ends_with('/')) directory += '/';
  return directory;
}

ExitStatus SetUp(const std::string& ini_name) {
  const std::optional<Bytes> text = ReadWholeFile(ini_name);
  if (!text) return Failure(FileErrorText(ini_name));
  IniProblems problems;
  const Station station = ReadStation(AsText(*text), DirectoryOf(ini_name), problems);
  // All problems are shown in one run, as "station.ini:12: message", or without a number when the
  // line is 0 and the file as a whole is meant.
  for (const IniProblem& problem : problems) {
    const std::string line = problem.Line > 0 ? ":" + std::to_string(problem.Line) : "";
    WriteStandardError(ini_name + line + ": " + problem.Message + "\n");
  }
  // This return has to stay ahead of WriteStation: after a problem the station may hold substitute
  // values, such as the lowest number allowed or a text that is too long.
  if (!problems.empty()) return kBadSettings;
  const std::string failure = WriteStation(station);
  if (!failure.empty()) return Failure(failure);
  WriteStandardOutput("Wrote SETUP.QX, EVENT.QX, PASSWORD.QX, REQUEST.QX and MODEM.QX to " +
                      HostPath(station.Setup.Directories.System) + "\n");
  return kDone;
}

ExitStatus Run(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    WriteStandardOutput(kUsage);
    return kDone;
  }
  // Any single argument other than --help is taken as the name of the file. A wrong number of
  // arguments prints the usage to standard error and gives status 2.
  if (arguments.size() == 1) return SetUp(arguments[0]);
  WriteStandardError(kUsage);
  return kFailure;
}

}  // namespace
}  // namespace qx

int main(int argc, char** argv) {
  // The arguments must be stored before ProgramArguments can hand them to Run.
  qx::SetProgramArguments(argc, argv);
  return qx::Run(qx::ProgramArguments());
}
