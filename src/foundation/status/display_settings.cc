#include "foundation/status/display_settings.h"

#include "foundation/status/screen_blanker.h"

namespace qx {
namespace {

Attribute Pick(const MainColours& colours, MainColour role) { return colours[static_cast<size_t>(role)]; }

}  // namespace

Attribute ColourOf(MainColour role) {
  return g_blanker.ScreenBlanked ? kBlankedAttribute : Pick(g_display.Colours, role);
}

ColourSet DialogColoursOf(const MainColours& colours) {
  constexpr Attribute kBackground = 0xF0;
  constexpr Attribute kDarkGrey = 0x08;
  const Attribute text = Pick(colours, MainColour::kDialogText);
  const Attribute selected = Pick(colours, MainColour::kDialogSelected);
  return {.Text = text,
          .Frame = Pick(colours, MainColour::kDialogFrame),
          .Selected = selected,
          .Disabled = static_cast<Attribute>((text & kBackground) | kDarkGrey),
          .Field = Pick(colours, MainColour::kField),
          .Marks = {Pick(colours, MainColour::kDialogHighlight), selected, Pick(colours, MainColour::kText)}};
}

}  // namespace qx
