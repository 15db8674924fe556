/*
 * Feeds key sequences to EditLine and checks the resulting text, the way the input ended, the
 * beeps and the screen. The helper Edit queues the keys behind whatever the operator already has
 * to type and then runs the field, so the sequence must contain a key that ends the input. The
 * flags in EditField decide which keys edit, which are ignored and which end the field.
 */
#include "foundation/dialogs/line_editor.h"

#include <vector>

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/keyboard.h"
#include "support/screen_checks.h"

namespace qx {
namespace {

using enum Key;

class LineEditorTest : public test::ConsoleTest {
 protected:
  EditResult Edit(EditField field, std::string_view text, const std::vector<Key>& keys) {
    for (const Key key : keys) operator_.Press(key);
    // A field without a length gets 10, which the cases with 0123456789 rely on to be full from
    // the start.
    if (field.MaxLen == 0) field.MaxLen = 10;
    return EditLine(field, text);
  }

  const Key x_ = KeyOfChar('x');
};

TEST_F(LineEditorTest, EditingKeys) {
  struct Case {
    std::string Initial;
    std::vector<Key> Keys;
    std::string Expected;
    int Beeps = 0;
  };
  // A character typed first replaces the old text, but after a cursor key it is inserted: x gives
  // "x", Left and x give "abxc". In the fourth case Left and Backspace beep at the start, Del
  // takes the a, Right and Del beep at the end, and Backspace takes the c, leaving "b" and 4
  // beeps. Ctrl-P enters the next key as a character, even Enter.
  const Case cases[] = {
      {"abc", {x_}, "x"},
      {"abc", {kLeft, x_}, "abxc"},
      {"abc", {kCtrlA, x_}, "x", 1},
      {"abc", {kHome, kLeft, kBackspace, kDel, kEnd, kRight, kDel, kBackspace}, "b", 4},
      {"0123456789", {kLeft, x_}, "0123456789", 1},
      {"0123456789", {kIns, x_, kHome, x_}, "x123456789", 1},
      {"ab", {kIns, kLeft, x_, x_}, "axx"},
      {"ab  cd ef", {kCtrlLeft, kCtrlLeft, x_}, "ab  xcd ef"},
      {"ab  cd ef", {kHome, kCtrlRight, x_}, "ab  xcd ef"},
      {"ab  cd ef", {kHome, kRight, kCtrlW}, "acd ef"},
      {"ab cd", {kCtrlLeft, kCtrlDel}, "ab "},
      {"abcd", {kLeft, kCtrlHome, x_}, "xd"},
      {"abcd", {kLeft, kCtrlEnd}, "abc"},
      {"abcd", {kCtrlY}, ""},
      {"a", {kCtrlP, kCtrlA, kCtrlP, kEnter, kCtrlA}, "a\x01\r", 1},
      {"abc", {kEsc, kCtrlX, kUp, kF1, kTab}, "abc", 1},
  };
  // Copied, because Enter is added to the keys below.
  for (Case test : cases) {
    SCOPED_TRACE(test.Initial + " to " + test.Expected);
    // The beep counter runs on between cases, so the difference is compared.
    const int beeps = ErrorBeeps();
    test.Keys.push_back(kEnter);
    EXPECT_EQ(Edit({}, test.Initial, test.Keys).Text, test.Expected);
    EXPECT_EQ(ErrorBeeps() - beeps, test.Beeps);
  }
}

TEST_F(LineEditorTest, FlagsFilterWhatIsTyped) {
  const Key y = KeyOfChar('y');
  EXPECT_EQ(Edit({.Options = EditFlag::kKeepText}, "a", {x_, kEnter}).Text, "ax");
  EXPECT_EQ(Edit({.Options = EditFlag::kNoRepeat}, "", {x_, y, x_, kEnter}).Text, "xy");
  const EditField answer{.Options = EditFlag::kSingleKey | EditFlag::kUpcase, .Allowed = "YN"};
  // Enter is refused while the field is empty and x is not among the allowed keys. y becomes Y and
  // ends the input without Enter.
  EXPECT_EQ(Edit(answer, "", {kEnter, x_, y}).Text, "Y");
  EXPECT_EQ(Edit(answer, "N", {kEnter}).Text, "N");
}

TEST_F(LineEditorTest, KeysThatEndTheInput) {
  const EditField form{
      .Options = EditFlag::kFormField | EditFlag::kTabKeys | EditFlag::kArrowKeys | EditFlag::kEscCancels,
      .EndKeys = {kF2, kCtrlD}};
  for (const Key key : {kTab, kShiftTab, kUp, kDown, kF2, kCtrlD}) {
    // PgUp and F3 stand before the final key to show that they do not end the field.
    const EditResult result = Edit(form, "old", {x_, kPgUp, kF3, key});
    EXPECT_EQ(result.ExitKey, key);
    EXPECT_EQ(result.Text, "x");
  }
  const EditResult cancelled = Edit(form, "old", {x_, kMouseRight});
  EXPECT_TRUE(cancelled.Cancelled());
  // A cancel gives back the original text, not the x typed meanwhile.
  EXPECT_EQ(cancelled.Text, "old");
  EXPECT_TRUE(Edit({.Options = EditFlag::kArrowKeys}, "", {kUp, kEnter}).Entered());
}

TEST_F(LineEditorTest, AltQIsPassedOnOnlyByAFieldThatCanBeLeft) {
  // This field cannot be cancelled, so Alt-Q is swallowed and editing goes on. Where Esc cancels,
  // Alt-Q does too and is left in the queue exactly once.
  EXPECT_EQ(Edit({}, "", {kAltQ, x_, kEnter}).Text, "x");
  EXPECT_EQ(PeekKeyWord(), kNone);
  EXPECT_TRUE(Edit({.Options = EditFlag::kEscCancels}, "", {kAltQ}).Cancelled());
  EXPECT_EQ(GetKey(), kAltQ);
  EXPECT_EQ(PeekKeyWord(), kNone);
}

TEST_F(LineEditorTest, AltZRunsTheShellOnlyWhereEnabled) {
  int shells = 0;
  g_os_shell_hotkey.Wire([&] { ++shells; });
  Edit({}, "", {kAltZ, kEnter});
  g_dialog_profile.EditShellKeyEnabled = true;
  Edit({}, "", {kAltZ, kEnter});
  // One call from two edits: the first, made before the key was enabled, must not have run the
  // shell.
  EXPECT_EQ(shells, 1);
}

TEST_F(LineEditorTest, AHiddenFieldNeverShowsItsText) {
  const Cursor cursor{30, 20, CursorShape::kHidden};
  SetCursor(cursor);
  const EditField field{.Column = 3, .Row = 2, .MaxLen = 6, .Options = EditFlag::kHidden};
  operator_.Type("pass").Press(kIns).Then([&] {
    // Four typed characters show as solid blocks and the rest of the 6 as filler; the seventh cell
    // lies outside the field. The cursor stands at 3 + 4 = 7, as a block after Ins.
    EXPECT_EQ(test::PictureOf({3, 2, 9, 2}), "■■■■░░ \n");
    EXPECT_EQ(CellAt(8, 2).Attr, field.EditAttr);
    EXPECT_EQ(GetCursor(), (Cursor{7, 2, CursorShape::kBlock}));
  });
  EXPECT_EQ(Edit(field, "", {kEnter}).Text, "pass");
  EXPECT_EQ(test::PictureOf({3, 2, 9, 2}), "■■■■   \n");
  EXPECT_EQ(CellAt(8, 2).Attr, field.DoneAttr);
  // Position and hidden shape both return to what they were before the edit.
  EXPECT_EQ(GetCursor(), cursor);
}

TEST_F(LineEditorTest, AnOverlongTextShowsWholeUntilItIsReplaced) {
  operator_.Sees("abcdef");
  // The limit of 3 does not cut the text supplied, but the first character typed replaces the
  // whole of it.
  EXPECT_EQ(Edit({.MaxLen = 3}, "abcdef", {x_, kEnter}).Text, "x");
  EXPECT_EQ(test::ScreenLine(1), "x");
}

}  // namespace
}  // namespace qx
