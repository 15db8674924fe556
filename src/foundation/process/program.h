// Which program this is, and where it was started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process.h"

namespace qx {

inline constexpr std::string_view kProductId = "Tolvarend/2";
inline constexpr std::string_view kProgramVersion = "2.26";
inline constexpr uint8_t kVersionMajor = 2;
inline constexpr uint8_t kVersionMinor = 26;

// Ends the names of this task's files, as in QXALIVE.0.
inline constexpr int kTaskNumber = 0;

enum class ProgramKind { kMailer, kNodelistManager };

// What shared code needs to know where the two programs, or the mailer and its terminal, differ.
struct ProgramProfile {
  ProgramKind Kind = ProgramKind::kMailer;
  bool TerminalModeActive = false;
  bool TerminalLogEnabled = false;  // The status texts of terminal mode are logged too.

  bool IsMailer() const { return Kind == ProgramKind::kMailer; }
  bool LogsStatusTexts() const { return !TerminalModeActive || TerminalLogEnabled; }
};

// Written by: programs/qx2, programs/qxnc2, terminal/mode.
inline ProgramProfile g_program;

struct StartupEnvironment {
  std::string SetupFileDirectory;  // Holds SETUP.QX. Both directories end in a separator.
  bool SetupDirectoryFromEnvironment = false;
  std::string ProgramDirectory;
  bool QxFlagPresent = false;  // An outer program says that a copy runs already.
};

// Written by: foundation/process.
inline StartupEnvironment g_environment;

// Fills g_environment from the variables QX and $QXFLAG and the executable's place. When the program `exe_name`, such
// as "QX2.EXE", is not in that place, the program ends with errorlevel 2.
void ReadStartupEnvironment(std::string_view exe_name);

// True when a parameter is `word`, alone or behind "/" or "-", in any case.
bool SwitchPresent(std::string_view word);

// "Running under " and the host system.
std::string OsVersionText();

}  // namespace qx
