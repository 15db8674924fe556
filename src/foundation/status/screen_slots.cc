#include "foundation/status/screen_slots.h"

#include <array>
#include <optional>

#include "foundation/status/video_mode.h"
#include "foundation/text/strings.h"
#include "toolkit/glyphs.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr std::string_view kMakersNotice = "A mail station for networks built on the FidoNet technical standards";
constexpr Attribute kNoticeAttribute = 0x0E;

std::array<std::optional<AreaCopy>, 3> g_slots;
Cursor g_banner_cursor;

std::optional<AreaCopy>& CopyIn(ScreenSlot slot) { return g_slots[static_cast<size_t>(slot)]; }

}  // namespace

void SaveScreenSlot(ScreenSlot slot) {
  CopyIn(slot).emplace(WholeScreen());
  if (slot == ScreenSlot::kStartup) g_banner_cursor = GetCursor();
}

void RestoreScreenSlot(ScreenSlot slot) {
  // The screen may have more rows now than the copy.
  ClearArea(WholeScreen(), kNormalAttribute);
  std::optional<AreaCopy>& copy = CopyIn(slot);
  if (copy) copy->Restore();
  copy.reset();
}

void ShowChildProgramNotice(std::string_view notice) {
  ClearScreen();
  FillArea(WholeRow(1), glyph::kHorizontal, kNormalAttribute);
  WriteText(1, 2, CentreText(notice, ScreenColumns()), kNoticeAttribute);
  FillArea(WholeRow(3), glyph::kHorizontal, kNormalAttribute);
  SetCursor({.Column = 1, .Row = 4});
  RestoreStartupScreen();
}

void ShowStartupBanner(std::string_view long_identification) {
  g_slots.fill(std::nullopt);
  SaveStartupScreen();
  ConsoleWriteLine(long_identification);
  ConsoleWriteLine(kMakersNotice);
  SaveScreenSlot(ScreenSlot::kStartup);
}

void MoveCursorBelowBanner() { MoveCursor(g_banner_cursor.Column, g_banner_cursor.Row); }

}  // namespace qx
