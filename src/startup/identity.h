// How the program names itself.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/process/program.h"

namespace qx {

inline constexpr std::string_view kShortProductId = "QX/2";

struct ProgramIdentity {
  // For banners, handshakes and the PID lines of messages.
  std::string Short = std::string(kShortProductId) + " " + std::string(kProgramVersion);
  // Product and version, without the name of a mode.
  std::string Product = std::string(kProductId) + " " + std::string(kProgramVersion);
  // A start as a terminal replaces it.
  std::string Long = std::string(kProductId) + "; Mailer " + std::string(kProgramVersion);
};
// Written by: programs/qx2.
inline ProgramIdentity g_identity;

enum class ProgramTitle : uint8_t { kNone, kTerminal, kMailer, kSetup, kNodelistManager };

// Sets the window's title, unless the NOVDMTITLE option was given.
void SetProgramTitle(ProgramTitle title);

// The bits per second that a nodelist speed code stands for; 14400 for an unknown code.
int NodelistSpeedToBps(int code);

}  // namespace qx
