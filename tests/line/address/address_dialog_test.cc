/*
 * Runs the address dialog against an operator whose keys and checks are queued beforehand. Enters,
 * Sees and Press only write the script; it is played while Run waits for keys, so in each test the
 * script stands above the call it belongs to. Short input is completed from the station's own
 * address, 2:280/1.
 */
#include "line/address/address_dialog.h"

#include "foundation/input/key_wait.h"
#include "line/address/address_fixture.h"
#include "line/nodelist/nodelist.h"
#include "startup/config/mailer_setup.h"

namespace qx {
namespace {

using test::TextOf;

class AddressDialogTest : public test::AddressFixture {
 protected:
  // Makes a new dialog for each call, so no setting or text is carried over from the one before.
  static std::string Ask(Flags<AddressOption> options = {}) { return TextOf(AddressDialog("Poll", options).Run()); }
};

TEST_F(AddressDialogTest, CompletesWhatIsTypedAndLeavesTheScreenAsItWas) {
  test::FillScreenWithPattern();
  // Compared only after all the cases, so a trace left by any one of the dialogs shows.
  const AreaCopy before(WholeScreen());
  // "11" gets zone and net from the own address, and ".5" the whole node. Point 7 of 2:280/2 is in
  // the fixture's list and is returned as typed; point 8 is not, and kAcceptBoss gives its boss
  // 2:280/2 instead.
  const struct {
    const char* Typed;
    Flags<AddressOption> Options;
    const char* Result;
  } cases[] = {
      {"11", {}, "2:280/11"},
      {" 28 / 0", {}, "2:28/0"},
      {"1:100/1", {}, "1:100/1"},
      {"2.7", AddressOption::kAcceptBoss, "2:280/2.7"},
      {"2.8", AddressOption::kAcceptBoss, "2:280/2"},
      {".5", AddressOption::kAcceptUnlisted, "2:280/1.5"},
  };
  for (const auto& entry : cases) {
    Enters(entry.Typed);
    EXPECT_EQ(Ask(entry.Options), entry.Result);
  }
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(AddressDialogTest, ComplainsAndAsksAgain) {
  // This and the lines below are one script for the single Ask at the end: the dialog stays open
  // after each complaint, with the completed address still in the field.
  Enters("99").Sees("2:280/99 is not a valid address.").Press(Key::kSpace).Sees("Address: 2:280/99");
  Enters("1//").Sees("is not a valid address.").Press(Key::kSpace);
  Enters("nobody").Sees("No names matching \"nobody\"!").Press(Key::kSpace);
  Enters("ann").Sees("No names matching").Press(Key::kSpace);
  Enters("archer").Sees("Userlist browser (archer)").Press(Key::kEnter);
  EXPECT_EQ(Ask(), "2:280/1");
}

TEST_F(AddressDialogTest, AnEmptyFieldBrowsesTheOwnNetAndAltQLeavesEverything) {
  Enters("").Sees("Nodes in net 2:280").Press(Key::kTab).Sees("Canal Net").Press(Key::kAltQ);
  EXPECT_EQ(Ask(), "none");
  // The key can still be read after the dialog has returned, so the caller sees it as well and can
  // leave in its turn.
  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
}

TEST_F(AddressDialogTest, ClosesByItselfFromAnyDepth) {
  SetKeyTimeout(450);
  // The script ends here without a key to close anything: the time-out alone has to close the
  // node's window, the browser and the dialog.
  Enters("").Press(Key::kTab).Sees("SysOp:");
  EXPECT_EQ(Ask(), "none");
}

TEST_F(AddressDialogTest, TheOptionsDecideOnCostAndTranslation) {
  // The address is handed to Run, so an empty Enter accepts it as it stands in the field.
  const auto phone_and_cost = [this](Flags<AddressOption> options) {
    AddressDialog dialog("Poll", options | AddressOption::kStartWithAddress);
    Enters("");
    EXPECT_TRUE(dialog.Run({1, 100, 1, 0}));
    return dialog.Node().Phone + ' ' + std::to_string(dialog.Node().Cost);
  };
  // The fixture's DIAL line puts 00- before the number and its COST line makes the price 60. The
  // number as listed has no price, unless kPriceListedPhone asks for it.
  EXPECT_EQ(phone_and_cost({}), "00-1-314-5550101 60");
  EXPECT_EQ(phone_and_cost(AddressOption::kPhoneAsListed), "1-314-5550101 0");
  EXPECT_EQ(phone_and_cost(AddressOption::kPhoneAsListed | AddressOption::kPriceListedPhone), "1-314-5550101 60");
}

TEST_F(AddressDialogTest, ACardNumberIsNotShown) {
  g_mailer.Modem.DialTexts[0] = "ATDT";
  // The number to dial is 00-1-314-5550101. Its start equals this text, so the screen shows
  // <hidden>-5550101.
  g_mailer.Modem.DialTexts[1] = "00-1-314";
  AddressDialog dialog("Poll");
  Enters("1:100/1");
  ASSERT_TRUE(dialog.Run());
  EXPECT_THAT(test::ScreenText(), testing::ContainsRegex("Far Away +1:100/1.*St Louis +<hidden>-5550101"));
}

TEST_F(AddressDialogTest, EveryWarningNeedsAnOk) {
  const Flags<AddressOption> all = AddressOption::kWarnUndialable | AddressOption::kWarnMailOnly |
                                   AddressOption::kWarnNoCm | AddressOption::kWarnNoRequests |
                                   AddressOption::kAcceptUnlisted;
  // Again one script for one dialog. 6 is turned down, 3 passes two warnings but is given up with
  // Esc at the third, and 1 goes through without a question.
  Enters("6").Sees(R"(System is "Down" or "Hold")").Sees("Broken, 2:280/6").Press(Key::kEnter);
  Enters("3").Sees("mail only").Type("o").Sees("CM support").Type("o").Sees("file request support").Press(Key::kEsc);
  Enters("1");
  EXPECT_EQ(Ask(all), "2:280/1");

  // The flags of the node before do not speak for an unlisted one.
  Enters("99").Sees("unpublished telephone").Type("o").Sees("CM support").Type("oo");
  EXPECT_EQ(Ask(all), "2:280/99");
  EXPECT_EQ(g_nodelist.NodeFlagText, "");
}

TEST_F(AddressDialogTest, AsksForAScriptWhenThereAreAny) {
  // One dialog serves all the runs below, so each also shows that nothing is left of the script
  // chosen before.
  AddressDialog dialog("Poll", AddressOption::kAskScript);
  // The folder has no .SCR file yet, so the address alone is enough.
  Enters("1");
  EXPECT_TRUE(dialog.Run());

  dir_.Write("BBS.SCR", "");
  dir_.Write("NYC.SCR", "");
  Enters("1").Sees("Script:").Type("nyc").Press(Key::kEnter);
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(dialog.Script(), "NYC.SCR");

  // A pattern opens a list of the scripts in place of taking the text as a name.
  Enters("1").Type("b*").Press(Key::kEnter).Sees("BBS.SCR").Press(Key::kCtrlPgDn).Press(Key::kEnter);
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(dialog.Script(), "BBS.SCR");

  // An empty script field is a valid answer and clears BBS.SCR from the run before.
  Enters("1").Press(Key::kEnter);
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(dialog.Script(), "");

  Enters("1").Press(Key::kEsc);
  EXPECT_FALSE(dialog.Run());
  // Esc at the script also drops the node that had already been found.
  EXPECT_EQ(dialog.Node().SystemName, "");
}

}  // namespace
}  // namespace qx
