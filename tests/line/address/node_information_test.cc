/*
 * Opens the information window for single nodes and checks its text and the result that tells how
 * it was closed. The tests use the shared fixture as it is; its nodelist has listed, unpublished
 * and held nodes, and points without a number.
 */
#include "line/address/node_information.h"

#include "foundation/dialogs/dialog_profile.h"
#include "foundation/process/program.h"
#include "line/address/address_fixture.h"

namespace qx {
namespace {

using NodeInformationTest = test::AddressFixture;

TEST_F(NodeInformationTest, ShowsTheEntry) {
  // The picture is taken inside the script, as the window is gone once ShowNodeInformation
  // returns.
  operator_.Then([] {
    EXPECT_EQ(test::PictureOf({3, 9, 77, 17}),
              "┌ 2:280/5 ─────────────────────────────────────────────────── Hub 2:280/0 ┐\n"
              "│     Site: On Leave (Hold)                                               │\n"
              "│           Gouda                                                         │\n"
              "│    SysOp: Eve Evans                                                     │\n"
              "│    Speed: 9600 BPS                                                      │\n"
              "│    Phone: 5555                                                          │\n"
              "│     Cost: 60                                                            │\n"
              "│    Flags: CM                                                            │\n"
              "└─────────────────────────────── Esc-Exit ────────────────────────────────┘\n");
  });
  int shells = 0;
  g_os_shell_hotkey.Wire([&shells] { ++shells; });
  // Alt-Z must call the hook and leave the window open, so that it is Tab that closes it.
  operator_.Press(Key::kAltZ).Press(Key::kTab);
  EXPECT_EQ(ShowNodeInformation({2, 280, 5, 0}, BossFallback::kNo), NodeInfoResult::kClosed);
  EXPECT_EQ(shells, 1);
}

// The phone table's mark for "no cost" is no price: a point without a number has none.
TEST_F(NodeInformationTest, ANumberWithoutACostSaysSo) {
  // Point 1 of 2:280/2 has an empty telephone field in the fixture's point list.
  operator_.Sees("Site: Attic").Sees("Cost: None ");
  Misses("32768").Press(Key::kEsc);
  ShowNodeInformation({2, 280, 2, 1}, BossFallback::kNo);
}

// Point 5 of 2:280/0 is not listed. With kNo that is reported and the result is kNotListed; with
// kYes the window shows 2:280/0 itself, and Enter may select it because AllowSelect is given.
TEST_F(NodeInformationTest, TheBossStandsInOnRequest) {
  operator_.Sees("No information available").Sees(" 2:280/0.5 ");
  EXPECT_EQ(ShowNodeInformation({2, 280, 0, 5}, BossFallback::kNo), NodeInfoResult::kNotListed);
  operator_.Sees(" 2:280/0 ").Sees(" Region 28 ").Press(Key::kEnter);
  EXPECT_EQ(ShowNodeInformation({2, 280, 0, 5}, BossFallback::kYes, AllowSelect::kYes), NodeInfoResult::kSelected);
}

TEST_F(NodeInformationTest, TheManagerAddsTheDialledNumberOfAPublishedNode) {
  // The 70 letters are more than the line holds: 59 are shown, with two dots behind them. Node
  // 12's number 31-1 gets the prefix 00- from the fixture's DIAL line.
  texts_.Raw += ",12,Flagged,X,Y,31-1,300," + std::string(70, 'F') + "\r\n,13,Net_Only,X,Y,000-0-0-0-0,300\r\n";
  Reopen();
  // The dialled number in brackets is expected for this kind of program.
  g_program.Kind = ProgramKind::kNodelistManager;
  operator_.Sees("(00-31-1)").Sees("Flags: " + std::string(59, 'F') + ".. ").Press(Key::kEsc);
  ShowNodeInformation({2, 280, 12, 0}, BossFallback::kNo);
  // An unpublished node has neither a number in brackets nor a line for flags.
  operator_.Sees("Hideaway (Pvt)");
  Misses("Unpublished-)");
  Misses("Flags:").Press(Key::kEsc);
  ShowNodeInformation({2, 280, 4, 0}, BossFallback::kNo);
  // Zeros alone are no number, as the mailer holds them.
  operator_.Sees("Phone: 000-0-0-0-0");
  // The closing bracket matters: without it the text would match the telephone line, which ends in
  // the same zeros.
  Misses("0-0-0-0)").Press(Key::kEsc);
  ShowNodeInformation({2, 280, 13, 0}, BossFallback::kNo);
}

}  // namespace
}  // namespace qx
