#include "terminal/state/active_profile.h"

#include <array>
#include <optional>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "startup/config/directories.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

std::optional<TerminalProfile> ReadStoredProfile(uint16_t number) {
  const std::string path = SystemFile(kProfileFileName);
  const auto offset = static_cast<int64_t>((number - 1U) * TerminalProfile::kSize);
  std::array<uint8_t, TerminalProfile::kSize> bytes{};
  KesFile file;
  if (KesFileOpen(path, kReadDenyWrite, file) && KesFileReadAt(file, offset, bytes)) {
    return TerminalProfile::Decode(bytes);
  }
  ShowMessageBox(path, LastKesError, MessageKind::kError);
  return std::nullopt;
}

}  // namespace

void LoadTerminalProfile(uint16_t number) {
  const std::optional<TerminalProfile> stored = number == kDefaultProfile ? std::nullopt : ReadStoredProfile(number);
  g_terminal.CurrentProfile = stored ? number : kDefaultProfile;
  g_terminal.ProfileRecord = stored.value_or(g_terminal_config.DefaultProfile);
  ResetProfilePassword();
}

void ResetProfilePassword() {
  g_terminal.ProfilePassword = CutText(g_terminal.ProfileRecord.Password, TerminalState::kMaxPasswordLength);
}

}  // namespace qx
