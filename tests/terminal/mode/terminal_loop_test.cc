#include "terminal/mode/terminal_loop.h"

#include "foundation/input/keyboard.h"
#include "foundation/status/call_state.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using testing::HasSubstr;
using testing::Not;

class TerminalLoopTest : public TerminalTest {
 protected:
  TerminalLoopTest() { operator_.Sees("Press Alt-H for help").Press(Key::kEsc); }

  void RunAndLeave() {
    operator_.Press(Key::kAltQ);
    TerminalMainLoop();
  }

  void ChangeLineSetting(int item, int times = 1) {
    operator_.Press(Key::kAltL).Press(Key::kDown, item).Press(Key::kEnter, times).Press(Key::kEsc);
  }
};

TEST_F(TerminalLoopTest, TypingIsTranslatedAndEchoedAsTyped) {
  g_terminal.OutboundTable['a'] = 'A';
  g_terminal.LocalEcho = true;
  g_terminal.MacroSet[12] = "$TASK$~P|";
  g_terminal.ProfilePassword = "secret";
  operator_.Type("bar").Press(Key::kCtrlF1).Sees("bar");
  ExpectSent("bAr0secret\r");
  RunAndLeave();
}

TEST_F(TerminalLoopTest, ACallIsTimedAndLeavesNothingBehind) {
  g_terminal.ProfileRecord.Password = "usual";
  SetCarrier(true);
  operator_.Then([&] {
    g_terminal.ProfilePassword = "for this host";
    g_terminal.IemsiSessionActive = g_terminal.CrExpansion = true;
    g_call.Remote.SystemName = "Far Board";
    clock_.AdvanceSeconds(3723);
  });
  operator_.Press(Key::kAltO).Sees("Far Board").Sees("01:02:03").Then([&] { clock_.AdvanceSeconds(2); });
  operator_.Sees("01:02:05").Press(Key::kEsc).Then([&] {
    line_.Send("Bye");
    line_.SetCarrier(false);
  });
  operator_.Then([] {}).Sees("Bye\n\nElapsed time: 01:02:05\n");
  RunAndLeave();
  EXPECT_THAT(Log(), HasSubstr("Carrier detected"));
  EXPECT_THAT(Log(), HasSubstr("Elapsed time: 01:02:05"));
  EXPECT_EQ(g_terminal.ProfilePassword, "usual");
  EXPECT_FALSE(g_terminal.IemsiSessionActive);
  EXPECT_EQ(g_call.Remote.SystemName, "");
}

TEST_F(TerminalLoopTest, InactivityEndsOnlyAnOfflineTerminalThatHoldsUpTheMailer) {
  g_terminal_config.TerminalFlags = TerminalFlag::kInactivityTimeout;
  g_terminal_config.InactivityTenths = 100;
  const auto wait = [&] { clock_.AdvanceSeconds(60); };
  SetCarrier(true);
  operator_.Then(wait).Then(wait);
  SetCarrier(false);
  int64_t dropped_ms = 0;
  operator_.Then([&] { dropped_ms = clock_.ElapsedMs(); });
  TerminalMainLoop();
  EXPECT_GE(clock_.ElapsedMs() - dropped_ms, 9900);

  g_terminal.QuitTerminal = false;
  g_terminal.TerminalOnly = true;
  operator_.Press(Key::kEsc).Then(wait).Then(wait);
  RunAndLeave();
}

TEST_F(TerminalLoopTest, LeavingACallIsConfirmedAndACarrierThatStaysIsReported) {
  g_mailer.Options = MailerOption::kHangUpByDtrOnly;
  SetCarrier(true);
  operator_.Press(Key::kAltQ).Sees("You are connected, exiting will disconnect!").Type("c");
  operator_.Then([&] { EXPECT_EQ(line_.Lines().DtrDrops, 0); }).Press(Key::kAltQ).Type("o").Sees("Disconnecting");
  TerminalMainLoop();
  EXPECT_GT(line_.Lines().DtrDrops, 0);
  EXPECT_THAT(Log(), HasSubstr("Unable to terminate call"));
  EXPECT_THAT(Log(), Not(HasSubstr("Elapsed")));
}

TEST_F(TerminalLoopTest, SettingsChangeInTheOpenMenu) {
  ComSetSpeedCode(38, /*lock=*/false);
  RemoteSends("top row");
  operator_.Press(Key::kAltL).Sees("Esc-Exit").Press(Key::kEnter).Sees("  300").Press(Key::kEnter).Sees(" 1200");
  operator_.Press(Key::kDown).Press(Key::kEnter).Press(Key::kDown).Press(Key::kEnter, 2);
  operator_.Press(Key::kAltO).Sees("1200 7E1").Press(Key::kEsc).Sees("top row");
  ChangeLineSetting(7, 3);
  operator_.Press(Key::kAltF10).Press(Key::kUp);
  ExpectSent("\033OA");
  ChangeLineSetting(8);
  RemoteSends("\n");
  operator_.Sees("top row<0a>");
  operator_.Press(Key::kAltL).Press(Key::kUp).Press(Key::kEnter).Sees("No default profile defined");
  operator_.Press(Key::kEsc, 2);
  RunAndLeave();
  EXPECT_FALSE(TerminalHas(TerminalFlag::kInteractiveEmsi));
  EXPECT_FALSE(g_terminal.Wraparound) << "a VT-100 starts without";
}

TEST_F(TerminalLoopTest, DirectKeysWorkOnTheScreenAndOnlySomeInAMenu) {
  operator_.Press(Key::kAltG).Sees("Press Alt-H for help").Press(Key::kAltF).Sees("Upload files");
  operator_.Press(Key::kAltF1).Sees("Upload files").Press(Key::kLeft).Sees("Program notice").Press(Key::kEsc);
  operator_.Press(Key::kAltF).Press(Key::kAltF10).Sees("Extended").Press(Key::kEnter).Sees("Normal").Press(Key::kEsc);
  operator_.Press(Key::kAltEquals).Press(Key::kAltQ).Press(Key::kAltEquals);
  ExpectSent({'\0', '\x10'});
  RemoteSends("old");
  operator_.Press(Key::kAltS).Type("cl").Press(Key::kEnter);
  operator_.Then([] { EXPECT_EQ(ScreenText(), std::string(ScreenRows(), '\n')); });
  operator_.Press(Key::kAltH).Type("n").Press(Key::kEnter).Sees("numerical keypad mode is active.");
  RunAndLeave();
}

TEST_F(TerminalLoopTest, TheHistorySendsALineAgain) {
  operator_.Press(Key::kAltU).Sees("No history").Press(Key::kEsc);
  operator_.Type("\rfirsx").Press(Key::kBackspace).Type("t\r" + std::string(45, 'x') + "\r");
  operator_.Then([&] { line_.Received(); }).Press(Key::kAltU).Press(Key::kEnter);
  ExpectSent(std::string(40, 'x'));
  operator_.Press(Key::kAltU).Press(Key::kHome).Press(Key::kEnter);
  ExpectSent("first");

  for (int line = 3; line <= 41; ++line) operator_.Type(std::to_string(line) + '\r');
  operator_.Then([&] { line_.Received(); }).Press(Key::kAltU).Press(Key::kEnter);
  operator_.Press(Key::kAltU).Press(Key::kCtrlPgUp).Press(Key::kEnter);
  ExpectSent("4041");
  RunAndLeave();
}

TEST_F(TerminalLoopTest, AnAsciiUploadIsSetUpRunsAndCanBeAborted) {
  const std::string file = directory_.Write("text", "A\r\n\r\n" + std::string(1000, 'b'));
  g_terminal.LocalEcho = true;
  operator_.Press(Key::kAltA).Type("s").Sees("Start transmission");
  operator_.Type("f").Type(file + '\r').Type("ce").Type("d600\r").Sees("20 ").Type("d1\r").Type("s");
  for (int wait = 0; wait < 100; ++wait) operator_.Then([] {});
  operator_.Press(Key::kSpace).Sees("ASCII transmission in progress, abort?").Type("o");
  RunAndLeave();
  const std::string sent = line_.Received();
  EXPECT_THAT(sent, testing::MatchesRegex("A\r \rb{2,200}"));
  EXPECT_THAT(ScreenLine(1), testing::StartsWith("bb"));
}

}  // namespace
}  // namespace qx::test
