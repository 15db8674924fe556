#pragma once

#include <optional>
#include <string>

#include "startup/config/setup_file.h"

namespace qx {

// SETUP.QX as read and checked, or why it was refused.
struct SetupReading {
  std::optional<SetupFile> File;
  std::string Problem;    // the path, ": " and the reason
  bool Rejected = false;  // the file could be read, so the setup program can correct it
};

// Reads SETUP.QX and makes every check. Changes nothing and shows nothing.
SetupReading ReadSetup(NameFields names = NameFields::kMailer);

// Makes `file` the running configuration: g_mailer, g_system, g_terminal_config, g_directories, and the settings
// that the layers below keep for themselves.
void ApplySetup(const SetupFile& file);

// The mailer's way to do both. A file that is refused ends the program with errorlevel 2.
void LoadSetup();

// After the setup program ran. A file that is refused is logged, and the running configuration stays as it is.
void ReloadSetup();

// When terminal mode starts: like LoadSetup, but g_mailer stays as it is.
void LoadTerminalSetup();

}  // namespace qx
