/*
 * Sets the session title for the program's mode and turns nodelist speed codes into bits per
 * second through a fixed table.
 */
#include "startup/identity.h"

#include <array>

#include "foundation/process/shell_helper.h"
#include "startup/config/options.h"

namespace qx {
namespace {

std::string TitleText(ProgramTitle title) {
  switch (title) {
    case ProgramTitle::kTerminal:
      return std::string(kShortProductId) + " - Terminal";
    case ProgramTitle::kMailer:
      return std::string(kShortProductId) + " Mailer";
    case ProgramTitle::kSetup:
      return "ZODERIR/2";
    case ProgramTitle::kNodelistManager:
      return "QXNC/2";
    case ProgramTitle::kNone:
      break;
  }
  return {};
}

}  // namespace

void SetProgramTitle(ProgramTitle title) {
  // For kNone the title passed on is empty; the call is still made.
  if (!g_options.NoVdmTitle) SetSessionTitle(TitleText(title));
}

int NodelistSpeedToBps(int code) {
  constexpr int kUnknownSpeed = 14400;
  // The position is the code, counted from 1: code 1 gives 300 and code 21 gives 256000, while 0
  // and 22 are unknown. The values are therefore not sorted, and a new one belongs at the end.
  constexpr std::array kSpeeds = {300,   1200,  2400,  4800,  9600,   14400,  16800, 19200, 21600, 28800, 33600,
                                  38400, 57600, 64000, 76800, 115200, 128000, 12000, 24000, 31200, 256000};
  return code >= 1 && code <= std::ssize(kSpeeds) ? kSpeeds[code - 1] : kUnknownSpeed;
}

}  // namespace qx
