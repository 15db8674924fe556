#include "terminal/state/modem_strings.h"

#include "foundation/input/keyboard.h"
#include "line/port/port.h"
#include "startup/config/mailer_setup.h"
#include "terminal/terminal_fixture.h"

namespace qx::test {
namespace {

using ModemStringsTest = TerminalTest;

TEST_F(ModemStringsTest, ControlsPauseAndMoveDtr) {
  SendModemString("ATZ~`vvv^^|", WaitDrain::kNo, ModemStringUse::kStartUp);
  EXPECT_EQ(line_.Received(), "ATZv^\r");
  EXPECT_FALSE(line_.Lines().Dtr);
  EXPECT_EQ(clock_.ElapsedMs(), 1600);

  SendModemString("^" + std::string(70, '~') + "late", WaitDrain::kNo, ModemStringUse::kStartUp);
  EXPECT_TRUE(line_.Lines().Dtr);
  EXPECT_EQ(line_.Received(), "");
}

TEST_F(ModemStringsTest, TheKeysThatStopADialAreLeftForTheDialler) {
  for (const Key key : {Key::kEsc, Key::kMouseRight, Key::kAltQ, Key::kSpace}) {
    InjectKeys({key});
    SendModemString("ATD1|", WaitDrain::kYes, ModemStringUse::kDialling);
    EXPECT_EQ(PeekKeyWord(), key == Key::kSpace ? Key::kNone : key);
    FlushKeys();
  }
}

TEST_F(ModemStringsTest, OnlyATerminalOnItsOwnSendsTheMailersStringsAndAltQSkipsTheRest) {
  g_mailer.Modem.InitStrings = {"ATZ|", "", "ATL$TASK$|"};
  g_terminal_config.FirstModemString = "AT1|";
  g_terminal_config.SecondModemString = "AT2|";
  SendStartUpStrings();
  EXPECT_EQ(line_.Received(), "AT1\rAT2\r");

  g_terminal.TerminalOnly = true;
  SendStartUpStrings();
  EXPECT_EQ(line_.Received(), "ATZ\rATL0\rAT1\rAT2\r");

  operator_.Press(Key::kAltQ);
  SendStartUpStrings();
  EXPECT_EQ(line_.Received(), "ATZ\r");
  EXPECT_FALSE(KeyAvailable());
}

}  // namespace
}  // namespace qx::test
