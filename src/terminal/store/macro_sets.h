// The keyboard macro sets of TERMKEYS.QX, which count from 0. The active one is g_terminal.MacroSet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/text/bytes.h"
#include "terminal/state/terminal_state.h"

namespace qx {

inline constexpr std::string_view kMacroSetFileName = "TERMKEYS.QX";

// A record of that file.
struct KeyMacroSet {
  static constexpr size_t kSize = 744;
  static constexpr size_t kMacroLength = 30;

  MacroTexts Macros;

  Bytes Encode() const;
  static KeyMacroSet Decode(ByteSpan bytes);
};

// Makes a set of the file, or `kBuiltInMacroSet`, the active one. When it cannot be read the operator is told, and the
// active set stays.
void LoadMacroSet(uint16_t number);

void ReportMissingMacroSet();

}  // namespace qx
