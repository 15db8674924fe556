#pragma once

#include <cstdint>

namespace qx {

enum class ProgramTitle : uint8_t { kNone, kTerminal, kMailer, kSetup, kNodelistManager };

// Sets the window's title, unless the NOVDMTITLE option was given.
void SetProgramTitle(ProgramTitle title);

// The bits per second that a nodelist speed code stands for; 14400 for an unknown code.
int NodelistSpeedToBps(int code);

}  // namespace qx
