/*
 * Walks the browser through its four levels: zones, nets, nodes and points. A pattern with a
 * question mark sets the level to start at, Right goes down and Left goes up. The result is the
 * address under the bar, or nothing when the operator leaves or the pattern asks for no list.
 */
#include "line/address/nodelist_browser.h"

#include "line/address/address_fixture.h"

namespace qx {
namespace {

using test::TextOf;
using NodelistBrowserTest = test::AddressFixture;

TEST_F(NodelistBrowserTest, ThePatternChoosesTheLevel) {
  // Each row holds the pattern, the title expected, and the address that Enter gives at once.
  // "280/?" takes its zone from the own address. Net 70000 is beyond 65535, and the nets of zone 1
  // are shown instead. 2:280/0 has no points in the fixture, so its net is shown.
  const char* const cases[][3] = {
      {"?:", " Zones ", "1:1/0"},
      {"?", " Nets in zone 2 ", "2:2/0"},
      {"1:70000/?", " Nets in zone 1 ", "1:1/0"},
      {"280/?", " Nodes in net 2:280 ", "2:280/0"},
      {"2:280/0.?", " Nodes in net 2:280 ", "2:280/0"},
      {"2:280/2.?", " Points of 2:280/2 ", "2:280/2.1"},
  };
  for (const auto& entry : cases) {
    operator_.Sees(entry[1]).Press(Key::kEnter);
    EXPECT_EQ(TextOf(BrowseNodelist(entry[0])), entry[2]);
  }
  // Without a question mark there is nothing to browse, and no key is needed.
  EXPECT_FALSE(BrowseNodelist("2:280/1"));
  operator_.Sees("No nodes found").Sees("Net 2:281").Press(Key::kEsc);
  EXPECT_FALSE(BrowseNodelist("2:281/?"));
}

TEST_F(NodelistBrowserTest, WalksDownAndBackUpToWhereItCameFrom) {
  operator_.Press(Key::kLeft).Press(Key::kDown).Press(Key::kRight).Sees("(Region)").Press(Key::kEnd).Press(Key::kRight);
  operator_.Sees(" 5     Eve Evans                     On Leave                      (Hold)");
  operator_.Type("1").Press(Key::kRight).Sees("No points found").Press(Key::kEsc).Press(Key::kDown).Press(Key::kRight);
  operator_.Sees("Piet Post").Press(Key::kRight).Press(Key::kLeft, 3).Sees(" Zones ").Press(Key::kEnter);
  // Three times Left climbs from the points over nodes and nets to the zones. Enter then gives
  // 2:2/0, so the bar is back on zone 2 and not on the first zone.
  EXPECT_EQ(TextOf(BrowseNodelist("?:")), "2:2/0");
  EXPECT_EQ(ErrorBeeps(), 2);
}

TEST_F(NodelistBrowserTest, ListsWhatIsKnownOnlyByWhatLiesBelowIt) {
  texts_.PointList =
      "Boss,2:500/3\n,1,Any,B,C\nBoss,2:500/4\n,1,Any,B,C\nBoss,2:280/0\n,9,Of_the_host,B,C\nBoss,2:65535/65535\n"
      ",65535,Last,B,C\nBoss,300:100/1\n,1,Any,B,C\n";
  texts_.PrivateList = "Zone,400,Far_Zone,X,Y\n";
  Reopen();
  operator_.Sees("Far Zone").Type("2").Press(Key::kRight).Sees(" 500   ??                            \xC4\xC4>");
  operator_.Sees(" 65535 ??").Type("5").Press(Key::kRight).Sees(" 3     ??");
  // Up from net 500 leads to net 280; Right twice goes through its host, 0, to point 9.
  Misses(" 4     ??").Press(Key::kLeft).Press(Key::kUp).Press(Key::kRight, 2).Sees("Of the host").Press(Key::kEnter);
  EXPECT_EQ(TextOf(BrowseNodelist("?:")), "2:280/0.9");
}

TEST_F(NodelistBrowserTest, TypeAheadFindsNumbersAndSurnamesInALargeNet) {
  for (int node = 12; node <= 1500; ++node) {
    // In the range from 12 to 1500 this gives the name to two nodes, 700 and 1400.
    const std::string sysop = node % 700 == 0 ? "Jan_van_der-Berg" : "Some_One";
    texts_.Raw += ',' + std::to_string(node) + ",System,City," + sysop + ",555,9600\r\n";
  }
  Reopen();
  Enters("1500");
  EXPECT_EQ(TextOf(BrowseNodelist("2:280/?")), "2:280/1500");
  // The typed text runs on across the blanks and the hyphen of "van der-Berg". It finds 700 first,
  // and Tab goes on to 1400.
  operator_.Type("vanderb").Press(Key::kTab).Press(Key::kEnter);
  EXPECT_EQ(TextOf(BrowseNodelist("2:280/?", {.Compact = true})), "2:280/1400");
}

TEST_F(NodelistBrowserTest, EnterChoosesOnlyWhenThatIsAllowed) {
  // Down moves from 2:280/0 to 2:280/1, and Enter selects from inside the information window too.
  operator_.Press(Key::kDown).Press(Key::kTab).Sees("Enter-Select  Esc-Abort").Press(Key::kEnter);
  EXPECT_EQ(TextOf(BrowseNodelist("2:280/?")), "2:280/1");

  // Enter is tried in the list and again after Tab, and neither may choose; two Esc are then
  // needed to leave.
  Misses("Enter-Select").Press(Key::kEnter).Press(Key::kTab).Press(Key::kEnter).Sees("Esc-Exit").Press(Key::kEsc, 2);
  EXPECT_FALSE(BrowseNodelist("2:280/?", {.Select = AllowSelect::kNo}));
}

}  // namespace
}  // namespace qx
