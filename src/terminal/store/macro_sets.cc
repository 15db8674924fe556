/*
 * Turns records of the macro set file into texts and back, and switches the terminal from one set
 * to another. LoadMacroSet takes the built-in set from the configuration and any other from
 * ReadStoredSet, which reports its own failures. Encode and Decode must treat the texts in the
 * same order and with the same length limit.
 */
#include "terminal/store/macro_sets.h"

#include <array>
#include <optional>
#include <string>

#include "foundation/dialogs/message_box.h"
#include "foundation/files/kes_file.h"
#include "startup/config/directories.h"

namespace qx {
namespace {

constexpr int kMissingSetSeconds = 2;

std::optional<MacroTexts> ReadStoredSet(uint16_t number) {
  const std::string path = SystemFile(kMacroSetFileName);
  std::array<uint8_t, KeyMacroSet::kSize> bytes{};
  KesFile file;
  // Records lie back to back: set 2 starts at byte 2 * 744 = 1488.
  const bool positioned = KesFileOpen(path, kReadDenyWrite, file) && KesFileSeek(file, number * std::ssize(bytes)) >= 0;
  const int64_t count = positioned ? KesFileRead(file, bytes) : -1;
  if (count == std::ssize(bytes)) return KeyMacroSet::Decode(bytes).Macros;
  // Nothing read means that the set lies past the end of the file.
  if (count == 0) {
    ReportMissingMacroSet();
  } else {
    ShowMessageBox(path, LastKesError, MessageKind::kError);
  }
  return std::nullopt;
}

}  // namespace

Bytes KeyMacroSet::Encode() const {
  ByteWriter out;
  for (const std::string& macro : Macros) out.Counted(macro, kMacroLength);
  return out.Take();
}

KeyMacroSet KeyMacroSet::Decode(ByteSpan bytes) {
  ByteReader in(bytes);
  KeyMacroSet set;
  for (std::string& macro : set.Macros) macro = in.Counted(kMacroLength);
  return set;
}

void LoadMacroSet(uint16_t number) {
  const std::optional<MacroTexts> macros =
      number == kBuiltInMacroSet ? g_terminal_config.Macros : ReadStoredSet(number);
  if (!macros) return;
  // Texts and number change together, so a failed read leaves both.
  g_terminal.MacroSet = *macros;
  g_terminal.MacroSetNumber = number;
}

void ReportMissingMacroSet() {
  PopupMessage("The specified keyboard macro set does not exist", "Macro set", {}, kMissingSetSeconds);
}

}  // namespace qx
