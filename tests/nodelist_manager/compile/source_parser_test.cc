/*
 * Checks how lines of the raw nodelist, the private list and the point list turn into addresses,
 * bosses and sysop keys. Each test writes small lists, compiles them and reads the indexes back.
 * Order matters throughout: a line takes its zone, net and boss from the lines before it, and a
 * later entry replaces an earlier one.
 */
#include "nodelist_manager/compile/compile_fixture.h"

namespace qx {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using SourceParserTest = test::CompileFixture;

TEST_F(SourceParserTest, TheStructureGivesEachLineItsAddressAndBoss) {
  dir_.Write("NODELIST.001",
             ";A comment\n,9,Before_any_zone\nZone,2,Europe\n,100,Independent\nHost,20,No_region\nREGION,28,Region\n"
             "Hub,3,Regional_hub\n,4,Behind_it\nH,280,Host_by_one_letter\nPvt,5,Private\nPoint,7,Its_point\n"
             "Hub,100,A_hub\nHold,101,Held\nRoute,281/1\nDown, 102nd ,Routed\n,1,short\nno comma in this line\n"
             "Zone,3,Not_wanted\n,1,Not_wanted\n");
  dir_.Write("QXNET.PVT", "Host,999,Before_any_zone\n,1,Member_of_it\n");
  dir_.Write("QXPOINT.PVT", ",1,Of_the_main_address\nBoss,2:280/5\nDown,2,Any_keyword\nServer,1:1/1\nPoint,3,Third\n");

  ASSERT_EQ(CompileWith("use zone 1 2"), 0) << output_;
  // Hub 100 becomes the boss of 101, but the Route line makes 281/1 the boss of 102. The text "
  // 102nd " is read as 102, and H alone means Host. Lines before the first zone, lines that are
  // too short and those of the unwanted zone 3 leave no key. The private Host 999 still falls into
  // zone 2, with 65535/0 as its boss. Points listed before any Boss line belong to the main
  // address, 2:280/1.
  EXPECT_THAT(AddressKeys(),
              ElementsAre("1:1/1.3 1/1 9", "2:2/0 0/0 1", "2:2/100 0/0 0", "2:20/0 0/0 3", "2:28/0 0/0 2",
                          "2:28/3 28/0 4", "2:28/4 28/3 0", "2:280/0 28/0 3", "2:280/1.1 280/1 9", "2:280/5 280/0 5",
                          "2:280/5.2 280/5 9", "2:280/5.7 280/5 9", "2:280/100 280/0 4", "2:280/101 280/100 6",
                          "2:280/102 281/1 7", "2:999/0 65535/0 3", "2:999/1 999/0 0"));
  EXPECT_THAT(Log(), HasSubstr("17 node(s) processed"));
  EXPECT_EQ(Find("2:280/5.2")->Source, "3");
  // None of the lines names a sysop, so the user index stays empty.
  EXPECT_FALSE(UserlistCursor().Next());
}

TEST_F(SourceParserTest, TheLastLineForAnAddressWinsWithItsSysop) {
  dir_.Write("NODELIST.001", "Zone,2,Europe\n,1,First,X,Al_One\nDown,1,Second,X,Al_Two\n,2,Raw,X,Al_Raw\n");
  // Private entries come after the raw ones, so this Hub replaces the raw node 2:2/2, and Al_Own
  // replaces Al_Raw.
  dir_.Write("QXNET.PVT", "Zone,2,Europe\nHub,2,Mine,X,Al_Own\n");
  ASSERT_EQ(Compile(), 0);

  EXPECT_THAT(AddressKeys(), ElementsAre("2:2/0 0/0 1", "2:2/1 0/0 7", "2:2/2 2/0 4"));
  EXPECT_EQ(Find("2:2/1")->SystemName, "Second");
  EXPECT_EQ(Find("2:2/2")->SystemName, "Mine");
  EXPECT_EQ(ReadNodeByReference(UserlistCursor().Search("OWN AL")->Reference)->SystemName, "Mine");
  EXPECT_EQ(ReadNodeByReference(UserlistCursor().Search("TWO AL")->Reference)->SystemName, "Second");
  for (const char* replaced : {"RAW AL", "ONE AL"}) {
    const std::optional<UserlistEntry> user = UserlistCursor().Search(replaced);
    // Search may stop at a neighbouring key when the name is absent, so the name found is compared
    // as well.
    EXPECT_FALSE(user && user->Key.Name.starts_with(replaced)) << replaced;
  }
}

TEST_F(SourceParserTest, ABadLineStopsTheCompileUnlessItIsToBeIgnored) {
  struct Case {
    const char* File;
    std::string Line;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"NODELIST.001", "Ghost,1,Unknown", "! Invalid source data:\nGhost,1,Unknown\n"},
      {"NODELIST.001", "onr,1,Between_keywords", "! Invalid source data:\n"},
      {"NODELIST.001", ",0,No_number", "\n\n! Invalid source data:\n"},
      {"NODELIST.001", "Zone,x,No_number", "! Invalid Zone entry:\n"},
      {"QXNET.PVT", "Region,0,No_number", "! Invalid Region entry:\n"},
      {"QXNET.PVT", "Host,0,No_number", "! Invalid Host entry:\n"},
      {"QXNET.PVT", "Hub,0,No_number", "! Invalid Hub entry:\n"},
      {"QXNET.PVT", "Route,2:280/1", "! Invalid ROUTE address: \"2:280/1\"\n"},
      {"QXPOINT.PVT", ",0,No_number", "! Invalid Point/Client address:\n"},
      {"QXPOINT.PVT", "Boss,280/1", "! Invalid Boss/Server address:\n"},
      {"QXPOINT.PVT", "Boss,2:280/1.1", "! Invalid Boss/Server address:\n"},
      {"QXPOINT.PVT", "Route,280/1", "ROUTE keyword cannot appear in point lists\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Line);
    // Node 77 follows the bad line, so finding it shows that parsing went on after the error.
    dir_.Write(test.File, "Zone,2,Europe\n" + test.Line + "\n,77,After_it\n");
    EXPECT_EQ(CompileWith(""), 103);
    EXPECT_THAT(output_, HasSubstr(test.Message));
    EXPECT_EQ(CompileWith("IgnoreBadNl"), 0);
    // IgnoreBadNl changes the errorlevel, not the report: the message still appears.
    EXPECT_THAT(output_, HasSubstr(test.Message));
    EXPECT_TRUE(Find("2:2/77") || Find("2:280/1.77"));
    // Find left the nodelist open, and its source is about to be rewritten.
    CloseNodelist();
    dir_.Write(test.File, "");
  }
  EXPECT_THAT(Log(), HasSubstr("  Ghost,1,Unknown\r\n"));
  EXPECT_THAT(Log(), HasSubstr("  ROUTE keyword cannot appear in point lists\r\n"));
}

TEST_F(SourceParserTest, AnEntryBeyondTheReachOfAReferenceFailsTheCompile) {
  const auto with_name_at = [this](size_t offset) {
    std::string text = "Zone,2,Europe\n";
    // Fills up with a comment line so that the name starts exactly at offset. For 0xFFFFFF the
    // text is cut to four bytes less, and "\n,1," supplies those four.
    text.resize(offset - std::string_view("\n,1,").size(), ';');
    dir_.Write("NODELIST.001", text + "\n,1,Far_out,X,Y\n");
  };
  with_name_at(0xFFFFFF);
  ASSERT_EQ(Compile(), 0);
  EXPECT_EQ(Find("2:2/1")->SystemName, "Far out");

  // A reference holds a position of 24 bits, so 0xFFFFFF is the last that fits and one more must
  // fail rather than wrap round to 0.
  with_name_at(0x1000000);
  EXPECT_EQ(Compile(), 4);
  EXPECT_THAT(Log(), testing::ContainsRegex("\\? .*NODELIST.001: .*16 MiB"));
}

}  // namespace
}  // namespace qx
