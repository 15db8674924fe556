#pragma once

#include <array>

#include "platform/screen.h"

namespace qx {

// The colours of windows and lists. The initial values are the set for a program without configured colours.
struct ColourSet {
  Attribute Text = 0x70;      // also the slider of a scroll bar
  Attribute Frame = 0x71;     // also headers and scroll bars
  Attribute Selected = 0x17;  // the bar of a list
  Attribute Disabled = 0x78;
  Attribute Field = 0x1B;  // an input field
  Attribute Shadow = 0x08;
  // What the colour marks 1, 2 and 3 of a text switch to.
  std::array<Attribute, 3> Marks = {0x7E, 0x17, 0x4F};

  Attribute Highlight() const { return Marks[0]; }
};

struct WindowStyle {
  ColourSet Colours;
  bool Shadow = true;
};

// The style of every window that is not given one.
// Written by: nodelist_manager, startup/config.
inline WindowStyle g_window_style;

}  // namespace qx
