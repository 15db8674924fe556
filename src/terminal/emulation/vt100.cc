/*
 * Interprets host output byte by byte for the VT-100 emulation, turning escape sequences into
 * cursor moves, erasures, mode changes and replies. A fresh Vt100 handles each byte, while the
 * open sequence, the graphics shift and the double-width rows stay in the emulator's state, so a
 * sequence may arrive over many calls. Inside a sequence, the Run methods first try the byte as a
 * final character, then the parameter collector is offered it, and a byte that neither takes ends
 * the sequence and is treated as text.
 */
#include "terminal/emulation/vt100.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/text/ascii.h"
#include "foundation/text/strings.h"
#include "toolkit/glyphs.h"

namespace qx {
namespace {

using Introducer = EscapeSequence::Introducer;

constexpr size_t kMaxParameters = 101;
constexpr int kDesignatorWaitTenths = 5;
constexpr std::string_view kDeviceAttributes = "\033[?1;0c";

// The control characters that end a sequence and are not performed.
constexpr CharSet kSilentEnders = CharSet::Range(0x01, 0x06) | CharSet::Range(0x10, 0x17) | "\x19\x1B\x1C\x1F";

// What the characters from "_" to "~" show while the line-drawing set is in use.
constexpr char kFirstLineDrawing = '_';
constexpr std::string_view kLineDrawing =
    " \x04\xB1    \xF8\xF1 \x17\xD9\xBF\xDA\xC0\xC5\xC4\xC4\xC4\xC4\xC4\xC3\xB4\xC1\xC2\xB3\xF3\xF2\xE3\xD8\x9C\xF9";
// Ties the table to its range: '_' is 95 and '~' is 126, so it must hold exactly 32 entries for
// the index in ShowLineDrawing to stay inside it.
static_assert(kFirstLineDrawing + kLineDrawing.size() - 1 == '~');

// The parameters of "m", of "h" and "l", and of "n".
enum class Style : uint32_t { kPlain = 0, kBold = 1, kUnderline = 4, kBlink = 5, kReverse = 7 };
enum class Mode : uint32_t { kCursorKeys = 1, kAnsi = 2, kOrigin = 6, kWraparound = 7, kLocalEcho = 12, kCursor = 25 };
enum class Report : uint32_t { kStatus = 5, kCursorPosition = 6 };

// Lives for one byte; what has to last is in the emulator's state.
class Vt100 {
 public:
  explicit Vt100(Emulator& emulator) : emulator_(emulator), state_(emulator.State()), escape_(state_.Escape) {}

  void Input(char c) {
    if (escape_.IsOpen()) return Vt100EscapeDispatch(c);
    if (c == ascii::kEsc) return escape_.Open();
    if (state_.GraphicsShifted) return ShowLineDrawing(c);
    ShowText(c);
  }

 private:
  void ShowText(char c) {
    if (c == ascii::kSo || c == ascii::kSi) {
      state_.GraphicsShifted = c == ascii::kSo;
    } else if (c != ascii::kNul) {
      emulator_.TtyOutput(c);
    }
  }

  void ShowLineDrawing(char c) {
    if (c == ascii::kSi) state_.GraphicsShifted = false;
    // Bytes from 0x80 up leave here whether char is signed or not, so the index below stays within
    // 0 to 31. For example 'j' (106) picks entry 11.
    if (c < kFirstLineDrawing || c > '~') return emulator_.TtyOutput(c);
    // Must be set before the output, because some table values, such as 0x04 and 0x17, are control
    // codes by number but are meant as glyphs here.
    state_.LiteralNext = true;
    emulator_.TtyOutput(kLineDrawing[c - kFirstLineDrawing]);
  }

  // For ESC [ 5 ; 3 H, the bracket sets the introducer, "5", ";" and "3" are refused by the Run
  // methods and collected, and "H" moves the cursor and closes the sequence. Running comes before
  // collecting, so a character that a Run method claims never becomes a parameter.
  void Vt100EscapeDispatch(char c) {
    const Introducer introducer = escape_.IntroducedBy();
    if (c == '[') return escape_.Introduce(Introducer::kBracket);
    if (c == '#' && introducer == Introducer::kNone) return escape_.Introduce(Introducer::kHash);
    if (RunAnySequence(c) || (introducer == Introducer::kBracket ? RunControlSequence(c) : RunShortSequence(c))) {
      return escape_.Close();
    }
    if (escape_.Collect(c, kMaxParameters)) return;
    escape_.Close();
    ShowText(c);
  }

  // The Run methods act on the last character of a sequence; false when `c` is none of theirs.

  bool RunAnySequence(char c) {
    if (c == 'n') {
      ReportStatus();
    } else if (c == ascii::kCan || c == ascii::kSub) {
      emulator_.TtyOutput(glyph::kLightShade);
    } else {
      // These are accepted without effect. Returning true matters, since otherwise they would go
      // on to the collector or end up on the screen.
      return Contains("g=><", c) || kSilentEnders.Has(c);
    }
    return true;
  }

  bool RunControlSequence(char c) {
    // Kept in 64 bits so that a 32-bit parameter can be negated or doubled below without overflow.
    const int64_t count = escape_.Count();
    switch (c) {
      case 'A':
      case 'B':
        MoveInRegion(c == 'A' ? -count : count);
        return true;
      case 'C':
      case 'D':
        // In a double-width row one character covers two cells, so a count of 3 moves 6 cells.
        emulator_.MoveBy((c == 'C' ? count : -count) * CellsPerCharacter(), 0);
        return true;
      case 'H':
      case 'f':
        Position();
        return true;
      case 'J':
        EraseInDisplay();
        return true;
      case 'K':
        emulator_.EraseInRow(escape_.Extent(), NormalAttribute());
        return true;
      case 'm':
        SelectRendition();
        return true;
      case 'h':
      case 'l':
        SetModes(c == 'h');
        return true;
      case 'r':
        SetRegion();
        return true;
      case 'c':
        state_.DoubleWidthRows = {};
        emulator_.Host().Reply(kDeviceAttributes);
        return true;
      case '@':
        emulator_.InsertCharacters(count);
        return true;
      case 'P':
        emulator_.DeleteCharacters(count);
        return true;
      case 'L':
        emulator_.InsertLines(count, NormalAttribute());
        return true;
      case 'M':
        emulator_.DeleteLines(count, NormalAttribute());
        return true;
      default:
        return Contains("EZ()", c);
    }
  }

  bool RunShortSequence(char c) {
    switch (c) {
      case 'E':
        emulator_.NextLine();
        return true;
      case 'M':
        emulator_.ReverseIndex(NormalAttribute());
        return true;
      // One more byte follows to name the set. It is read here and dropped, so that it does not
      // appear as text after the sequence closes.
      case '(':
      case ')':
        // Only SO and SI switch the character set.
        emulator_.Host().ReadByte(kDesignatorWaitTenths);
        return true;
      default:
        if (Contains("c@PL", c)) return true;
        return escape_.IntroducedBy() == Introducer::kHash ? RunLineWidthSequence(c) : RunPlainEscape(c);
    }
  }

  bool RunPlainEscape(char c) {
    if (c == 'D') emulator_.Index();
    if (c == 'Z') emulator_.Host().Reply(kDeviceAttributes);
    if (c == '7') emulator_.SaveCursor();
    if (c == '8') emulator_.RestoreCursor();
    return Contains("DZ78", c);
  }

  bool RunLineWidthSequence(char c) {
    // Sequences with 3, 4 and 6 all widen the row, without telling them apart; 5 makes it single
    // width. The letters are swallowed without effect.
    if (!Contains("3456", c)) return Contains("ABCDZ", c);
    Vt100SetLineWidth(c != '5');
    return true;
  }

  // Entry 0 is the one SelectRendition picks when bold, underline and reverse are off, so erased
  // and inserted blanks ignore the style in force.
  Attribute NormalAttribute() const { return emulator_.Config().Vt100Attributes.front(); }
  int CellsPerCharacter() const { return emulator_.InDoubleWidthRow() ? 2 : 1; }

  void MoveInRegion(int64_t rows) {
    // With margins 5 and 15 and the cursor in row 7, moving up 9 gives -2, which is clamped to 5.
    // The clamp needs top not to exceed bottom, which SetRegion sees to.
    const int64_t row = std::clamp<int64_t>(state_.CursorRow + rows, state_.TopMargin, state_.BottomMargin);
    emulator_.MoveTo(state_.CursorCol, row);
  }

  void Position() {
    // In origin mode rows count from the top margin: with that at 5, row 3 becomes 7. If that is
    // below the bottom margin, the cursor keeps its row and only the column changes.
    const int64_t row = escape_.Count() + (state_.OriginMode ? state_.TopMargin - 1 : 0);
    if (!state_.OriginMode || row <= state_.BottomMargin) emulator_.MoveTo(1, row);
    const int64_t column = escape_.Parameters().size() == 1 ? 1 : escape_.Parameter(2);
    // Done after the row is set, because the cells per character depend on the row the cursor is
    // in by then.
    emulator_.MoveTo(column * CellsPerCharacter(), state_.CursorRow);
  }

  void MakeSingleWidth(int top, int bottom) {
    for (int row = top; row <= bottom; ++row) state_.DoubleWidthRows[row] = false;
  }

  // A row that loses all its text is single width again.
  void EraseInDisplay() {
    const EraseExtent extent = escape_.Extent();
    const int row = state_.CursorRow;
    emulator_.EraseInRow(extent, NormalAttribute());
    if (extent == EraseExtent::kToEnd) {
      emulator_.EraseRowsBelow(NormalAttribute());
      // From column 1 the cursor's row has lost everything, so it is included. Further right it
      // keeps text and therefore its width; in the last row the range is then empty.
      MakeSingleWidth(state_.CursorCol == 1 ? row : row + 1, emulator_.Rows());
    } else if (extent == EraseExtent::kFromStart) {
      emulator_.EraseRowsAbove(NormalAttribute());
      MakeSingleWidth(1, state_.CursorCol > emulator_.Columns() / 2 ? row : row - 1);
    } else if (extent == EraseExtent::kAll) {
      emulator_.ClearPage(NormalAttribute());
      MakeSingleWidth(1, emulator_.Rows());
    }
  }

  void SelectRendition() {
    Rendition& style = state_.Style;
    // Parameters apply in order on top of the style already set, so 1;0;4 ends with underline
    // alone.
    for (const uint32_t parameter : escape_.Parameters()) {
      const auto wanted = static_cast<Style>(parameter);
      if (wanted == Style::kPlain) style = {};
      if (wanted == Style::kBold) style.Bold = true;
      if (wanted == Style::kUnderline) style.Underline = true;
      if (wanted == Style::kBlink) style.Blink = true;
      if (wanted == Style::kReverse) style.Reverse = true;
    }
    // Blink has no part in the index and is added as a bit, so the table needs eight entries. Bold
    // with reverse gives 1 + 4 = 5.
    const size_t index = (style.Bold ? 1 : 0) + (style.Underline ? 2 : 0) + (style.Reverse ? 4 : 0);
    state_.Attr = emulator_.Config().Vt100Attributes[index] | (style.Blink ? kBlinkBit : 0);
  }

  void SetModes(bool on) {
    EmulationSettings& settings = emulator_.Settings();
    for (const uint32_t parameter : escape_.Parameters()) {
      const auto mode = static_cast<Mode>(parameter);
      // Returns at once, so parameters after this one are not applied to the new emulation.
      if (mode == Mode::kAnsi && !on) return SwitchToVt52();
      if (mode == Mode::kCursorKeys) settings.CursorKeyMode = on;
      if (mode == Mode::kOrigin) state_.OriginMode = on;
      if (mode == Mode::kWraparound) settings.Wraparound = on;
      if (mode == Mode::kLocalEcho) settings.LocalEcho = on;
      if (mode == Mode::kCursor) emulator_.Host().ShowCursor(on);
    }
  }

  void SwitchToVt52() {
    emulator_.Settings().Emulation = TerminalEmulation::kVt52;
    emulator_.ResetEmulation();
    emulator_.Host().Announce("Host requested VT-52");
  }

  void SetRegion() {
    const int64_t rows = emulator_.Rows();
    const int64_t top = std::min(escape_.Count(), rows);
    // A bottom that is not below the top means the last row. On 24 rows, 5;30 gives 5 to 24 and
    // 10;5 gives 10 to 24, so top never exceeds bottom.
    const int64_t bottom = escape_.Parameter(2);
    state_.TopMargin = static_cast<int>(top);
    state_.BottomMargin = static_cast<int>(bottom > top ? std::min(bottom, rows) : rows);
    emulator_.MoveTo(1, 1);
  }

  void ReportStatus() {
    const auto report = static_cast<Report>(escape_.Parameter(1));
    if (report == Report::kStatus) emulator_.Host().Reply("\033[0n");
    if (report == Report::kCursorPosition) {
      // In origin mode the row is reported relative to the region: row 12 with the top margin at 5
      // is reported as 8. A cursor above the region is reported as 1.
      emulator_.ReportCursor(state_.OriginMode ? std::max(state_.CursorRow - state_.TopMargin + 1, 1)
                                               : state_.CursorRow);
    }
  }

  // A row that has the width already is left alone: spreading or squeezing it once more would lose text.
  void Vt100SetLineWidth(bool double_width) {
    if (emulator_.InDoubleWidthRow() == double_width) return;
    const std::span<Cell> cells = emulator_.CursorRowCells();
    // A separate buffer is needed because widening in place would overwrite cells not yet read.
    std::vector<Cell> changed(cells.size());
    // Half a row is all that fits. With 80 cells, widening keeps the first 40 and puts a blank of
    // the same attribute after each; squeezing takes cells 0, 2, up to 78 and leaves the right
    // half as default cells.
    for (size_t index = 0; index < cells.size() / 2; ++index) {
      if (double_width) {
        changed[2 * index] = cells[index];
        changed[2 * index + 1] = {' ', cells[index].Attr};
      } else {
        changed[index] = cells[2 * index];
      }
    }
    std::ranges::copy(changed, cells.begin());
    state_.DoubleWidthRows[state_.CursorRow] = double_width;
  }

  Emulator& emulator_;
  EmulationState& state_;
  EscapeSequence& escape_;
};

}  // namespace

void Vt100Input(Emulator& emulator, char c) { Vt100(emulator).Input(c); }

}  // namespace qx
