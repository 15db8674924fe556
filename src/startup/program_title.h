#pragma once

#include <cstdint>

namespace qx {

enum class ProgramTitle : uint8_t { kNone, kTerminal, kMailer, kSetup, kNodelistManager };

// Sets the window's title, unless the NOVDMTITLE option was given.
void SetProgramTitle(ProgramTitle title);

}  // namespace qx
