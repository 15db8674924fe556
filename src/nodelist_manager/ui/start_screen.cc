/*
 * Paints the backdrop of an interactive run from the current screen size, with the program's
 * identification centred on it.
 */
#include "nodelist_manager/ui/start_screen.h"

#include "foundation/process/program.h"
#include "toolkit/glyphs.h"
#include "toolkit/screen_area.h"

namespace qx {
namespace {

constexpr Attribute kRuleAttribute = 0x01;
constexpr Attribute kTitleAttribute = 0x70;
constexpr char kDoubleHorizontal = '\xCD';

void FillRows(int top, int bottom, char character, Attribute attribute) {
  FillArea({1, top, ScreenColumns(), bottom}, character, attribute);
}

}  // namespace

std::string NodeMgrIdentification() {
  return std::string(kProductId) + "; Nodelist Manager " + std::string(kProgramVersion);
}

void ShowStartScreen() {
  const int last = ScreenRows();
  SetTextAttribute(kNormalAttribute);
  // Blanks the whole screen first; the later fills leave rows 1 and `last` alone. With 25 rows the
  // shade covers 3 to 23 and the lower rule is row 24.
  FillRows(1, last, ' ', kNormalAttribute);
  FillRows(2, 2, kDoubleHorizontal, kRuleAttribute);
  FillRows(3, last - 2, glyph::kMediumShade, kNormalAttribute);
  FillRows(last - 1, last - 1, glyph::kHorizontal, kRuleAttribute);

  const std::string title = ' ' + NodeMgrIdentification() + ' ';
  // With 80 columns and a title of 30 characters, the text starts in column 1 + 39 - 15 = 25.
  WriteText(1 + (ScreenColumns() - 1) / 2 - static_cast<int>(title.size()) / 2, CentreRow(), title, kTitleAttribute);
}

}  // namespace qx
