/*
 * Checks the steps from a listed number to a running call: the text sent to the modem, the rules
 * that pick modem commands for a node, the dial speed, and the window that shows progress.
 * Settings go into globals before the call that reads them, and the rule file goes into a
 * temporary directory. The window's result is read back from the screen, so its layout is tested
 * along with its text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/text/strings.h"
#include "line/modem/dial_number.h"
#include "line/modem/dial_window.h"
#include "line/modem/modem_rules.h"
#include "line/nodelist/nodelist.h"
#include "startup/config/directories.h"
#include "startup/config/mailer_setup.h"
#include "startup/config/options.h"
#include "support/operator.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const NodeTraits kNode = {
    .Speed = 14400, .FlagBits = NodeFlag::kV34 | NodeFlag::kCm, .AddressText = "2:280/1", .FlagsText = ",v34,!X,"};

TEST(DialNumber, IsSplitAndPreparedAndHidesItsCardPrefix) {
  g_mailer.Modem.DialTexts = {"0,", "", "1234W"};
  g_mailer.Modem.DialSuffix = "|";
  // What follows the slash is the number's own suffix, so the parts join as "0,", "1234W55-90",
  // ";" and the configured "|", which becomes a carriage return. Shown() masks "1234W" because the
  // number starts with that dial text.
  const DialParts parts = PrepareDialPhone("1234W55-90/;");
  EXPECT_EQ(parts.Dialled(), "0,1234W55-90;\r");
  EXPECT_EQ(parts.Shown(), "0,<hidden>55-90;\r");
  EXPECT_EQ(SplitPhoneNumber("55/1", SplitSuffix::kNo).Phone, "55/1");

  // Digits move up by one and 9 wraps to 0, so "01-90" turns into "12-01" and, without its dash,
  // "1201".
  g_options.NoDash = g_nodelist.ShiftPhoneDigits = true;
  EXPECT_EQ(PrepareDialNumber("01-90|"), "1201\r");
}

TEST(ModemRules, ConditionsTestFlagsSpeedAndAddress) {
  // Spaces and commas both separate words that must all hold, and case does not matter. A
  // backslash makes "!" part of the flag's name instead of a negation.
  for (const char* holds : {"V34 >9600", "cm,v34", "!ZYX", "!>14400", "=14400", "!<9600", "2:280/1", "\\!X"}) {
    EXPECT_TRUE(NodeMatchesConditions(kNode, holds)) << holds;
  }
  // A flag must match as a whole, and a comparison without a valid number fails even when negated.
  for (const char* fails :
       {"", "!V34", "V3", "V34 ZYX", "!>9600", "<14400", "=abc", "!=abc", ">", "2:280/10", "!\\!X"}) {
    EXPECT_FALSE(NodeMatchesConditions(kNode, fails)) << fails;
  }
  // H16 sets the HST bit in a nodelist line, but as a condition it is only a word of the text.
  const NodeTraits fast = {.Speed = 9600, .FlagBits = NodeFlag::kHst, .AddressText = "1:2/3"};
  EXPECT_TRUE(NodeMatchesConditions(fast, "HST !H16"));
  EXPECT_FALSE(NodeMatchesConditions(fast, "H16"));
}

TEST(ModemRules, AreReadUpToAStopOrANoDialThatMatches) {
  const test::TempDir directory;
  g_directories.System = directory.Path();
  const auto rule = [](const char* condition, const char* command, char flags) {
    return PadRight(condition, 24, '\0') + PadRight(command, 32, '\0') + flags + '\0';
  };
  // Flag 1 disables a rule, and an empty command adds nothing to the list.
  const std::string rules = rule("V34", " AT&N1| ", 0) + rule("V34", "unused", 1) + rule("ZYX", "other", 6) +
                            rule("CM", "", 0) + rule(">300", "ATM0|", 0);

  // The matching rule with flag 4 ends the reading before its own command is taken, so the no-dial
  // rule behind it has no effect.
  directory.Write("MODEM.QX", rules + rule("CM", "stop", 4) + rule("CM", "", 2));
  EXPECT_THAT(ReadModemRules(kNode).Commands, ElementsAre("AT&N1|", "ATM0|"));
  EXPECT_FALSE(ReadModemRules(kNode).NoDial);

  // Three bytes cannot fill a rule of 24 + 32 + 2 bytes.
  directory.Write("MODEM.QX", rules + "cut");
  EXPECT_THAT(ReadModemRules(kNode).Problem, HasSubstr("? Unable to read "));

  directory.Write("MODEM.QX", rules + rule("CM", "", 2));
  EXPECT_TRUE(ReadModemRules(kNode).NoDial);
  g_options.NoMdm = true;
  EXPECT_FALSE(ReadModemRules(kNode).NoDial);
}

TEST(ModemRules, TheDialSpeedIsCappedAtThePortsUnlessThatIsLocked) {
  constexpr int kUnknownCode = 255;  // counts as 14400
  g_mailer.Modem.SpeedCode = 57;
  EXPECT_EQ(NodeDialSpeed(kUnknownCode, SpeedCap::kAlways), 14400);
  g_mailer.Modem.SpeedCode = 96;
  EXPECT_EQ(NodeDialSpeed(kUnknownCode, SpeedCap::kUnlessLocked), 9600);
  g_mailer.Options = MailerOption::kLockedPortSpeed;
  EXPECT_EQ(NodeDialSpeed(kUnknownCode, SpeedCap::kUnlessLocked), 14400);
  EXPECT_EQ(NodeDialSpeed(kUnknownCode, SpeedCap::kAlways), 9600);
}

TEST(DialWindow, ShowsTheNodeAndCountsRepeatedLines) {
  const auto inside = [](int row) { return TrimText(test::ScreenLine(row).substr(31, 42)); };
  {
    DialWindow window({.SystemName = "Hub", .AddressText = "2:280/1", .PhoneNumber = "555", .FlagsText = " ,, "});
    // The blank line is dropped without ending the run, so three RINGING lines share one row; BUSY
    // ends it.
    for (const char* text : {"Sending", "RINGING", "RINGING\r", " ", "RINGING", "BUSY", "RINGING"})
      window.AddLine(text);

    EXPECT_THAT(inside(8), HasSubstr(" Dialing "));
    EXPECT_THAT((std::vector{inside(10), inside(11), inside(12), inside(13)}),
                ElementsAre("2:280/1", "Hub", "", "555"));
    EXPECT_EQ(test::ScreenLine(15).substr(30, 44), "\xC3" + std::string(42, '\xC4') + "\xB4");
    EXPECT_THAT((std::vector{inside(16), inside(17), inside(18), inside(19)}),
                ElementsAre("Sending", "RINGING (#3)", "BUSY", "RINGING"));
    EXPECT_THAT(inside(20), HasSubstr(" Esc-Abort "));
  }
  // Leaving the block destroyed the window, which must also clear the screen.
  EXPECT_EQ(CurrentDialWindow(), nullptr);
  EXPECT_EQ(TrimText(test::ScreenText()), "");
}

}  // namespace
}  // namespace qx
