#include "foundation/status/screen_slots.h"

#include <array>
#include <optional>

#include "foundation/status/video_mode.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr std::string_view kMakersNotice = "A mail station for networks built on the FidoNet technical standards";

std::array<std::optional<AreaCopy>, 3> g_slots;
Cursor g_banner_cursor;

std::optional<AreaCopy>& CopyIn(ScreenSlot slot) { return g_slots[static_cast<size_t>(slot)]; }

}  // namespace

void SaveScreenSlot(ScreenSlot slot) { CopyIn(slot).emplace(WholeScreen()); }

void RestoreScreenSlot(ScreenSlot slot) {
  // The screen may have more rows now than the copy.
  ClearArea(WholeScreen(), kNormalAttribute);
  std::optional<AreaCopy>& copy = CopyIn(slot);
  if (copy) copy->Restore();
  copy.reset();
}

void ShowStartupBanner(std::string_view long_identification) {
  g_slots.fill(std::nullopt);
  SaveStartupScreen();
  ConsoleWriteLine(long_identification);
  ConsoleWriteLine(kMakersNotice);
  g_banner_cursor = GetCursor();
  SaveScreenSlot(ScreenSlot::kStartup);
}

void MoveCursorBelowBanner() { MoveCursor(g_banner_cursor.Column, g_banner_cursor.Row); }

}  // namespace qx
