/*
 * Fills the console with a known pattern, reads areas back as text, and counts error beeps through
 * a hook that knows them by their pitch.
 */
#include "support/screen_checks.h"

#include "foundation/dialogs/search_pick_list.h"
#include "platform/code_page.h"

namespace qx::test {
namespace {

constexpr int kErrorBeepHertz = 110;

// Runs on from test to test in one process, as nothing resets it.
int g_error_beeps = 0;

}  // namespace

void FillScreenWithPattern() {
  for (int row = 1; row <= ScreenRows(); ++row) {
    for (int column = 1; column <= ScreenColumns(); ++column) {
      // Cells on one diagonal share a letter but not a colour: (2, 2) is 'e' in 8, (3, 1) is 'e'
      // in 6.
      PutCell(column, row, {static_cast<char>('a' + (column + row) % 26), static_cast<Attribute>(column + 3 * row)});
    }
  }
}

std::string PictureOf(const Rect& area) {
  std::string picture;
  for (int row = area.Top; row <= area.Bottom; ++row) {
    for (const char character : ReadText(area.Left, row, area.Width())) AppendUtf8(GlyphOf(character), picture);
    picture += '\n';
  }
  return picture;
}

ConsoleTest::ConsoleTest() {
  SetupPickCommands(MouseUse::kOn);
  SetBeepHook([](int hertz, int /*milliseconds*/) { g_error_beeps += hertz == kErrorBeepHertz ? 1 : 0; });
}

int ConsoleTest::ErrorBeeps() { return g_error_beeps; }

}  // namespace qx::test
