/*
 * Searches the nodelist by the operator's name and checks where the bar stands and how the browser
 * ends. Three nodes are added to the fixture's list: two of John Doe, and one of Jane Doerr, whose
 * surname begins with the same letters.
 */
#include "line/address/userlist_browser.h"

#include "line/address/address_fixture.h"

namespace qx {
namespace {

using Outcome = UserlistChoice::Outcome;

class UserlistBrowserTest : public test::AddressFixture {
 protected:
  UserlistBrowserTest() {
    texts_.Raw +=
        "Hub,20,Doe_Hub,X,John_Doe,1,300\r\n,21,Doe_Home,X,John_Doe,1,300\r\n,22,Other,X,Jane_Doerr,1,300\r\n";
    Reopen();
  }
};

TEST_F(UserlistBrowserTest, FindsANameInEitherOrder) {
  for (const char* name : {"john doe", "Doe, John", "DOE J"}) {
    // Doerr must be missing for all three spellings, even for "DOE J", which would fit her as a
    // mere beginning.
    operator_.Sees(" (Hub)\xB3").Sees("Doe Home");
    Misses("Doerr").Press(Key::kEnter);
    const UserlistChoice choice = BrowseUserlist(name);
    EXPECT_EQ(choice.Sysop + ' ' + AddressToText(choice.Address), "John Doe 2:280/20") << name;
  }
  EXPECT_EQ(BrowseUserlist("john roe").Result, Outcome::kNotFound);
}

TEST_F(UserlistBrowserTest, TheBarFollowsAKnownAddressOrWhatIsTyped) {
  // Nothing is typed, so the result is where the bar stood at the start.
  Enters("");
  EXPECT_EQ(BrowseUserlist("john doe", {2, 280, 21, 0}).Address.Node, 21);
  Enters("2:280/21");
  EXPECT_EQ(BrowseUserlist("doe").Address.Node, 21);
  // "doe" lists Doerr as well, and one more letter moves the bar to her.
  Enters("doer");
  EXPECT_EQ(BrowseUserlist("doe").Address.Node, 22);
}

TEST_F(UserlistBrowserTest, ManualEntryMustBeOffered) {
  // Where F2 is not offered it must do nothing, so it is Esc that ends the browser.
  Misses("F2").Press(Key::kF2).Press(Key::kLeft).Press(Key::kEsc);
  EXPECT_EQ(BrowseUserlist("doe").Result, Outcome::kCancelled);
  operator_.Sees("F2-Manual entry").Press(Key::kF2);
  EXPECT_EQ(BrowseUserlist("doe", {}, {.ManualEntry = true}).Result, Outcome::kManualEntry);
}

}  // namespace
}  // namespace qx
