#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/window_style.h"

namespace qx {

// The roles of the 13 configured colours of the mailer's screen, in their stored order.
enum class MainColour : uint8_t {
  kTitle = 0,
  kWord = 1,  // highlighted words
  kClock = 2,
  kField = 3,
  kAlert = 4,  // texts of class "!"
  kText = 5,
  kFrame = 6,
  kDialogText = 7,
  kDialogFrame = 8,  // also the keyboard-lock line
  kDialogSelected = 9,
  kDialogHighlight = 10,  // also the newest log line of a session
};

using MainColours = std::array<Attribute, 13>;

// What the configuration says about the mailer's screen. Its loader fills this in.
struct DisplaySettings {
  MainColours Colours = {0x0F, 0x0E, 0x0B, 0x1F, 0x0C, 0x07, 0x03, 0x70, 0x71, 0x1F, 0x74, 0x07, 0x07};
  // The left part of the first row: program identification and main address.
  std::string TitleText;
  // The activity area shows the time in front of each text.
  bool TimeInActivityArea = true;
  // "Mail" and "Fax" do not blink.
  bool SteadyIndicators = false;
  // The modem's acknowledgement, which does not wake a blanked screen.
  std::string ModemOkResponse = "OK";
};

// Written by: startup/config.
inline DisplaySettings g_display;

// The attribute to draw with: black on black while the screen is blanked.
Attribute ColourOf(MainColour role);

// The colour set of the dialogs that goes with the configured colours, for `g_window_style`.
ColourSet DialogColoursOf(const MainColours& colours);

}  // namespace qx
