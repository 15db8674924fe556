#include "foundation/status/main_screen.h"

#include <string>

#include "foundation/status/display_settings.h"
#include "foundation/status/screen_blanker.h"
#include "foundation/text/strings.h"
#include "toolkit/glyphs.h"
#include "toolkit/window.h"

namespace qx {

Hook<void()> g_refresh_flag_words{"refresh flag words"};

namespace {

constexpr int kDividerColumn = 59;
constexpr Rect kTitleArea{1, 1, kClockColumn - 1, 1};
constexpr Rect kClockArea{kClockColumn, 1, kMainScreenColumns, 1};

// A last-call line: the system's name, then a time that ends the line.
constexpr int kLastCallColumn = 9;
constexpr int kLastCallLength = 49;
constexpr int kLastCallNameLength = 25;

constexpr Attribute kBlink = 0x80;

constexpr int kMailColumn = 2;
constexpr int kFaxColumn = 7;

void DrawIndicator(int column, std::string_view word, bool on) {
  const bool blinks = !g_display.SteadyIndicators && !g_blanker.ScreenBlanked;
  Window::DrawBehindAll([&] {
    ClearArea(Rect::OfSize(column, FlagWordsRow(), static_cast<int>(word.size()), 1), ColourOf(MainColour::kText));
    if (on) WriteText(column, FlagWordsRow(), word, ColourOf(MainColour::kWord) | (blinks ? kBlink : 0));
  });
}

void DrawFrameLine(int row, char left, char divider, char right) {
  std::string line = left + CharString(glyph::kHorizontal, kMainScreenColumns - 2) + right;
  line[kDividerColumn - 1] = divider;
  WriteText(1, row, line, ColourOf(MainColour::kFrame));
}

void Highlight(int column, int row, int length) {
  RecolourArea(Rect::OfSize(column, row, length, 1), ColourOf(MainColour::kWord));
}

void RecolourLastCall(int row) {
  const std::string line = ReadText(kLastCallColumn, row, kLastCallLength);
  int word = kLastCallLength;
  while (word > kLastCallNameLength && line[static_cast<size_t>(word - 1)] != ' ') --word;
  Highlight(kLastCallColumn + word, row, kLastCallLength - word);
  Highlight(kLastCallColumn, row, static_cast<int>(TrimTrailing(CutText(line, static_cast<size_t>(word))).size()));
}

void RecolourFlagWords() {
  const int row = FlagWordsRow();
  for (int column = 2; column < kMainScreenColumns; ++column) {
    const char character = CellAt(column, row).Char;
    PutCell(column, row, {character, ColourOf(character == ' ' ? MainColour::kText : MainColour::kWord)});
  }
}

void RefreshFlagWords() {
  if (g_main_screen.FlagWordsEnabled) g_refresh_flag_words();
}

}  // namespace

void DrawMainScreen() {
  SetCursorShape(CursorShape::kHidden);
  ClearScreen(ColourOf(MainColour::kText));
  ClearArea(WholeRow(ScreenRows()), kNormalAttribute);
  DrawMainTitleLine();
  ClearArea(kClockArea, ColourOf(MainColour::kClock));
  DrawMainScreenFrame();
  ShowKeyboardLockLine();
  g_main_screen.MainScreenDrawn = true;
  RefreshFlagWords();
}

void DrawMainTitleLine() {
  WriteText(kTitleArea.Left, kTitleArea.Top, FitText(g_display.TitleText, kTitleArea.Width()),
            ColourOf(MainColour::kTitle));
}

void DrawMainScreenFrame() {
  const int top = ActivityArea().Top;
  const Attribute colour = ColourOf(MainColour::kFrame);
  FillArea({1, top, 1, FlagWordsRow()}, glyph::kVertical, colour);
  FillArea({kMainScreenColumns, top, kMainScreenColumns, FlagWordsRow()}, glyph::kVertical, colour);
  FillArea({kDividerColumn, top, kDividerColumn, StatusBox().Bottom}, glyph::kVertical, colour);
  DrawFrameLine(top - 1, glyph::kTopLeft, glyph::kTopTee, glyph::kTopRight);
  DrawFrameLine(StatusBox().Top - 1, glyph::kLeftTee, glyph::kCross, glyph::kRightTee);
  DrawFrameLine(StatusBox().Bottom + 1, glyph::kLeftTee, glyph::kBottomTee, glyph::kRightTee);
  DrawFrameLine(FlagWordsRow() + 1, glyph::kBottomLeft, glyph::kHorizontal, glyph::kBottomRight);
}

void RedrawMainScreenStatus() {
  Window::DrawBehindAll([] {
    RecolourArea(kTitleArea, ColourOf(MainColour::kTitle));
    RecolourArea(kClockArea, ColourOf(MainColour::kClock));
    DrawMainScreenFrame();
    for (const Rect& area : {ActivityArea(), ModemListArea(), LastCallsBox(), StatusBox()}) {
      RecolourArea(area, ColourOf(MainColour::kText));
    }
    RecolourLastCall(LastCallsBox().Top);
    RecolourLastCall(LastCallsBox().Top + 2);
    RecolourFlagWords();
  });
  DrawMailIndicator(g_mail_indicators.NewMailReceived);
  DrawFaxIndicator(g_mail_indicators.NewFaxReceived);
  ShowKeyboardLockLine();
  RefreshFlagWords();
}

void DrawMailIndicator(bool on) { DrawIndicator(kMailColumn, "Mail", on); }

void DrawFaxIndicator(bool on) { DrawIndicator(kFaxColumn, "Fax", on); }

}  // namespace qx
