#include "terminal/emulation/ansi.h"

#include <array>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "terminal/emulation/avatar.h"
#include "terminal/emulation/tab_stops.h"

namespace qx {
namespace {

using Introducer = EscapeSequence::Introducer;

constexpr uint32_t kWraparoundMode = 7;

// The parameters of "m".
constexpr uint32_t kPlain = 0;
constexpr uint32_t kBold = 1;
constexpr uint32_t kUnderline = 4;
constexpr uint32_t kBlink = 5;
constexpr uint32_t kReverse = 7;
constexpr uint32_t kConcealed = 8;
constexpr uint32_t kFirstForeground = 30;
constexpr uint32_t kFirstBackground = 40;

// Black, red, green, yellow, blue, magenta, cyan and white as the screen numbers them.
constexpr std::array<int, 8> kAnsiColourTable = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBlue = 1;
constexpr int kBrightBit = 8;
constexpr int kColourCount = 16;

struct Colours {
  int Foreground = kNormalAttribute;
  int Background = 0;
};

bool IsColour(uint32_t parameter, uint32_t first) {
  return parameter >= first && parameter < first + kAnsiColourTable.size();
}

void ApplyRendition(uint32_t parameter, Colours& colours, Rendition& style) {
  if (parameter == kPlain) {
    colours = {};
    style = {};
  } else if (parameter == kBold) {
    colours.Foreground |= kBrightBit;
    style.Bold = true;
  } else if (parameter == kUnderline) {
    colours.Foreground = kBlue;
  } else if (parameter == kBlink) {
    style.Blink = true;
  } else if (parameter == kReverse) {
    colours = {.Foreground = colours.Background, .Background = colours.Foreground & ~kBrightBit};
  } else if (parameter == kConcealed) {
    colours.Foreground = colours.Background;
  } else if (IsColour(parameter, kFirstForeground)) {
    colours.Foreground = kAnsiColourTable[parameter - kFirstForeground] | (style.Bold ? kBrightBit : 0);
  } else if (IsColour(parameter, kFirstBackground)) {
    colours.Background = kAnsiColourTable[parameter - kFirstBackground];
  }
}

void SelectRendition(EmulationState& state) {
  Colours colours{.Foreground = state.Attr % kColourCount, .Background = WithoutBlink(state.Attr) / kColourCount};
  for (const uint32_t parameter : state.Escape.Parameters()) ApplyRendition(parameter, colours, state.Style);
  state.Attr = colours.Background * kColourCount + colours.Foreground + (state.Style.Blink ? kBlinkBit : 0);
}

void EraseInDisplay(Emulator& emulator) {
  const Attribute attribute = emulator.State().Attr;
  const EraseExtent extent = emulator.State().Escape.Extent();
  emulator.EraseInRow(extent, attribute);
  if (extent == EraseExtent::kToEnd) emulator.EraseRowsBelow(attribute);
  if (extent == EraseExtent::kFromStart) emulator.EraseRowsAbove(attribute);
  if (extent == EraseExtent::kAll) {
    emulator.ClearPage(attribute);
    emulator.MoveTo(1, 1);
  }
}

void SetModes(Emulator& emulator, bool on) {
  for (const uint32_t mode : emulator.State().Escape.Parameters()) {
    if (mode == kWraparoundMode) emulator.Settings().Wraparound = on;
  }
}

void TabBack(EmulationState& state, int64_t stops) {
  for (; stops > 0 && state.CursorCol > 1; --stops) state.CursorCol = PreviousTabStop(state.CursorCol);
}

// These three act on the last character of a sequence; false when `c` is none of theirs.

bool RunCursorSequence(Emulator& emulator, char c) {
  EmulationState& state = emulator.State();
  const int64_t count = state.Escape.Count();
  switch (c) {
    case 'A':
      emulator.MoveBy(0, -count);
      return true;
    case 'B':
    case 'e':
      emulator.MoveBy(0, count);
      return true;
    case 'C':
      emulator.MoveBy(count, 0);
      return true;
    case 'D':
      emulator.MoveBy(-count, 0);
      return true;
    case 'E':
      emulator.MoveTo(1, state.CursorRow + count);
      return true;
    case 'F':
      emulator.MoveTo(1, state.CursorRow - count);
      return true;
    case 'G':
    case '`':
      emulator.MoveTo(count, state.CursorRow);
      return true;
    case 'd':
      emulator.MoveTo(state.CursorCol, count);
      return true;
    case 'H':
    case 'f':
      emulator.MoveTo(state.Escape.Parameter(2), count);
      return true;
    case 'Z':
      TabBack(state, count);
      return true;
    default:
      return false;
  }
}

bool RunControlSequence(Emulator& emulator, char c) {
  EmulationState& state = emulator.State();
  switch (c) {
    case 'm':
      SelectRendition(state);
      return true;
    case 'J':
      EraseInDisplay(emulator);
      return true;
    case 'K':
      emulator.EraseInRow(state.Escape.Extent(), state.Attr);
      return true;
    case 'h':
    case 'l':
      SetModes(emulator, c == 'h');
      return true;
    case 'n':
      emulator.ReportCursor(state.CursorRow);
      return true;
    case 's':
      emulator.SaveCursor();
      return true;
    case 'u':
      emulator.RestoreCursor();
      return true;
    case '@':
      emulator.InsertCharacters(state.Escape.Count());
      return true;
    case 'P':
      emulator.DeleteCharacters(state.Escape.Count());
      return true;
    case 'L':
      emulator.InsertLines(state.Escape.Count(), state.Attr);
      return true;
    case 'M':
      emulator.DeleteLines(state.Escape.Count(), state.Attr);
      return true;
    default:
      return RunCursorSequence(emulator, c);
  }
}

bool RunPlainEscape(Emulator& emulator, char c) {
  switch (c) {
    case 'D':
      emulator.Index();
      return true;
    case 'E':
      emulator.NextLine();
      return true;
    case 'M':
      emulator.ReverseIndex(emulator.State().Attr);
      return true;
    default:
      return Contains("@PFZLG`de", c);
  }
}

void ShowText(Emulator& emulator, char c) {
  if (!emulator.Settings().AvatarZeroOff) {
    AvatarInput(emulator, c);
  } else if (c != ascii::kNul) {
    emulator.TtyOutput(c);
  }
}

void AnsiEscapeDispatch(Emulator& emulator, char c) {
  EscapeSequence& escape = emulator.State().Escape;
  if (c == '[') return escape.Introduce(Introducer::kBracket);
  const bool bracket = escape.IntroducedBy() == Introducer::kBracket;
  if (bracket ? RunControlSequence(emulator, c) : RunPlainEscape(emulator, c)) return escape.Close();
  if (escape.Collect(c, EscapeSequence::kMaxParameters)) return;
  escape.Close();
  ShowText(emulator, c);
}

}  // namespace

void AnsiInput(Emulator& emulator, char c) {
  EmulationState& state = emulator.State();
  if (state.Escape.IsOpen()) {
    AnsiEscapeDispatch(emulator, c);
  } else if (c == ascii::kEsc && state.Avatar.Command.empty()) {
    state.Escape.Open();
  } else {
    ShowText(emulator, c);
  }
}

}  // namespace qx
