/*
 * Checks what the dialogs draw, what they return and how long they wait, by way of a scripted
 * operator. Keys, clicks and screen checks are queued first, and the dialog called afterwards uses
 * them up while it waits for a key, so the script must be complete before that call. Waits are
 * measured on the fixture's clock, which the script can also move forward.
 */
#include "foundation/dialogs/message_box.h"

#include <gmock/gmock.h>

#include "foundation/dialogs/choice_dialog.h"
#include "foundation/dialogs/dialog_profile.h"
#include "foundation/input/key_wait.h"
#include "foundation/process/program.h"
#include "foundation/status/main_screen.h"
#include "support/screen_checks.h"
#include "toolkit/command_processor.h"
#include "toolkit/marked_text.h"

namespace qx {
namespace {

using test::PictureOf;
using ::testing::HasSubstr;

class BoxTest : public test::ConsoleTest {
 protected:
  // Rounds to the nearest second, so that 9,600 ms and 10,400 ms both count as 10 and a small
  // overshoot of the wait does not matter.
  int64_t SecondsOf(const std::function<void()>& action) {
    const int64_t start = clock_.ElapsedMs();
    action();
    return (clock_.ElapsedMs() - start + 500) / 1000;
  }

  // Queues the comparison instead of making it now. The lambda copies its arguments because it
  // runs later, while a box is open.
  void ExpectPicture(const Rect& area, const std::string& picture) {
    operator_.Then([=] { EXPECT_EQ(PictureOf(area), picture); });
  }

  // The second button highlights its o, yet its answer is N: Hotkeys goes with Buttons by
  // position, not by the highlighted letter.
  static Question YesOrNo(std::string hotkeys) {
    return {.Title = "Delete",
            .Message = "Really?",
            .Buttons = {Highlighted("Y") + "es", "N" + Highlighted("o") + "pe"},
            .Hotkeys = std::move(hotkeys),
            .DefaultKey = 'N',
            .TimeoutTenths = 300};
  }
};

TEST_F(BoxTest, MessageBoxIgnoresOtherKeysAndRestoresTheScreen) {
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  operator_.Press(Key::kEnter).Type("x").Click(40, 12);
  ExpectPicture({31, 10, 49, 16},
                "┌───── Error ─────┐\n"
                "│                 │\n"
                "│ File not found  │\n"
                "│                 │\n"
                "│      A.TXT      │\n"
                "│                 │\n"
                "└ Esc to continue ┘\n");
  operator_.Click(1, 1, Key::kMouseRight);
  ShowMessageBox("A.TXT", KesErrorCode::kFileNotFound, MessageKind::kError, 0);
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(BoxTest, BoxesTimeOutWhileTheClockRunsAndLeaveTheCallersTimeOutAlone) {
  DrawMainScreen();
  // Counted in tenths of a second: 450 is the 45 seconds that WaitKey still takes after three
  // boxes have used time-outs of their own.
  SetKeyTimeout(450);
  EXPECT_EQ(SecondsOf([] { ErrorBoxByCode(KesErrorCode::kAccessDenied); }), 10);
  EXPECT_THAT(test::ScreenLine(1), HasSubstr("Mon 05 Jan 98"));
  EXPECT_EQ(SecondsOf([] { EXPECT_EQ(MultiLineErrorBox("", "", "", KesErrorCode::kDiskFull, "R\x1B", 50), '\x1B'); }),
            5);
  EXPECT_EQ(SecondsOf([] { EXPECT_EQ(ChoiceDialog(YesOrNo("YN\x1B")), kChoiceCancelled); }), 30);
  EXPECT_EQ(SecondsOf([] { EXPECT_EQ(WaitKey(), Key::kEsc); }), 45);

  EnableKeyTimeout(false);
  EXPECT_EQ(SecondsOf([] { EXPECT_EQ(ShowBriefMessage("Done"), std::nullopt); }), 2);
  EXPECT_FALSE(KeyTimeoutEnabled());
  EXPECT_EQ(TimeoutKey(), Key::kEsc);
}

TEST_F(BoxTest, TheNodelistManagersBoxesWaitForTheirKey) {
  g_program.Kind = ProgramKind::kNodelistManager;
  operator_.Then([&] { clock_.AdvanceSeconds(60); }).Sees("Done").Click(1, 1);
  EXPECT_EQ(ShowBriefMessage("Done"), Key::kEnter);
}

TEST_F(BoxTest, PopupCentresAShortTextUnderItsHeader) {
  const std::unique_ptr<Window> popup = OpenPopupMessage("Hi", "Static queue");
  EXPECT_EQ(PictureOf({31, 10, 48, 12}),
            "┌─ Static queue ─┐\n"
            "│                │\n"
            "│       Hi       │\n");
  EXPECT_EQ(GetCursor(), (Cursor{41, 12, CursorShape::kNormal}));
}

TEST_F(BoxTest, MultiLineErrorBoxTakesOnlyItsKeys) {
  ExpectPicture({32, 8, 47, 16},
                "┌─── Error ────┐\n"
                "│              │\n"
                "│ Cannot save  │\n"
                "│Access denied │\n"
                "│ /A/PHONE.DAT │\n"
                "│              │\n"
                "│   R-Retry    │\n"
                "│              │\n"
                "└──────────────┘\n");
  operator_.Press(Key::kEsc).Press(Key::kAltR).Type("xr");
  // The key list holds no Esc, so Esc is passed over just as Alt-R and x are, and the small r
  // comes back as the listed capital.
  EXPECT_EQ(MultiLineErrorBox("C:\\A\\PHONE.DAT", "Cannot save", Highlighted("R") + "-Retry",
                              KesErrorCode::kAccessDenied, "DR", 0),
            'R');
}

TEST_F(BoxTest, ChoiceByEnterArrowsHotLetterOrMouse) {
  ExpectPicture({32, 9, 48, 15},
                "┌─── Delete ────┐\n"
                "│               │\n"
                "│    Really?    │\n"
                "│               │\n"
                "│   Yes  Nope   │\n"
                "│               │\n"
                "└───────────────┘\n");
  // One script serves five boxes. Enter takes the default N, Left or Tab followed by Enter gives
  // Y, and Left with the two letters gives a single N. The click at column 35 hits the blank
  // before Yes, which starts in column 36, and still counts as Yes.
  operator_.Press(Key::kEnter).Press(Key::kLeft).Press(Key::kEnter).Press(Key::kTab).Press(Key::kEnter);
  operator_.Press(Key::kLeft).Type("nO").Click(35, 13);
  for (const char expected : {'N', 'Y', 'Y', 'N', 'Y'}) EXPECT_EQ(ChoiceDialog(YesOrNo("YN")), expected);
  EXPECT_EQ(g_pick_commands.Keys().Find(Key::kLeft), Command::kLeftKey);
}

TEST_F(BoxTest, ShortButtonsStandApartLikeLongerOnes) {
  Question question = YesOrNo("YN");
  question.Buttons = {Highlighted("Y") + "es", Highlighted("N") + "o"};
  ExpectPicture({33, 9, 47, 15},
                "┌── Delete ───┐\n"
                "│             │\n"
                "│   Really?   │\n"
                "│             │\n"
                "│  Yes   No   │\n"
                "│             │\n"
                "└─────────────┘\n");
  operator_.Type("y");
  EXPECT_EQ(ChoiceDialog(question), 'Y');
}

TEST_F(BoxTest, ChoiceCanBeCancelledOnlyWhenEscIsAnAnswer) {
  int shells = 0;
  g_os_shell_hotkey.Wire([&] { ++shells; });
  // Without Esc among the answers, neither Esc, Alt-Q nor the 30-second time-out may end the box:
  // a minute passes and it is y that answers.
  operator_.Press(Key::kEsc).Press(Key::kAltQ).Press(Key::kAltZ).Then([&] { clock_.AdvanceSeconds(60); }).Type("y");
  EXPECT_EQ(ChoiceDialog(YesOrNo("YN")), 'Y');
  EXPECT_EQ(shells, 1);
  EXPECT_EQ(PeekKeyWord(), Key::kNone);

  operator_.Press(Key::kAltQ);
  EXPECT_EQ(ChoiceDialog(YesOrNo("YN\x1B")), kChoiceCancelled);
  // Alt-Q cancels the box but stays in the keyboard, so the caller can still act on it.
  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
}

TEST_F(BoxTest, ALongMessageThatIsNoPathStillFitsTheScreen) {
  Question question = YesOrNo("YN");
  question.Message = std::string(200, 'm');
  ExpectPicture({3, 11, 77, 11}, "│ " + std::string(70, 'm') + "  │\n");
  operator_.Type("y");
  ChoiceDialog(question);
}

TEST_F(BoxTest, WithoutAKeyboardNoBoxWaitsForEver) {
  SimulateKeyboard(false);
  EXPECT_EQ(ChoiceDialog(YesOrNo("YN")), 0);
  // No key can come and the time-out is 0, so the box ends with Esc although the caller did not
  // list it.
  EXPECT_EQ(MultiLineErrorBox("", "", "", KesErrorCode::kDiskFull, "R", 0), '\x1B');
}

}  // namespace
}  // namespace qx
