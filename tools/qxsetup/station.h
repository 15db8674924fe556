#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/status/event_state.h"
#include "line/modem/modem_rules.h"
#include "qxsetup/ini_file.h"
#include "session/handshake/password_record.h"
#include "session/request/request_password_record.h"
#include "startup/config/setup_file.h"

namespace qx {

// Everything that qxsetup writes.
struct Station {
  SetupFile Setup;
  std::vector<EventRecord> Events;  // record 0 holds the defaults
  std::vector<SessionPasswordRecord> Passwords;
  std::vector<RequestPasswordEntry> ProtectedFiles;
  std::vector<ModemRuleRecord> ModemRules;
};

// A station in `directory` for a Hayes modem on COM1. It lacks only an address and a user.
Station DefaultStation(const std::string& directory);

// The default station with the settings of an INI text that lies in `directory`, which ends with a separator. It is
// only good when nothing was added to `problems`.
Station ReadStation(std::string_view text, const std::string& directory, IniProblems& problems);

// Makes the station's directories and writes its five files. Returns what failed, or an empty text; the files that
// were there are replaced only when all the new ones have been written.
std::string WriteStation(const Station& station);

}  // namespace qx
