/*
 * Checks how the control file steers a compile: which lines stop it with errorlevel 100, which
 * only warn, and how private lists and point lists are joined into QXNET.PVT and QXPOINT.PVT. The
 * tests write a control file through CompileWith, then look at the output, the joined files and
 * the phone translation that results.
 */
#include "line/nodelist/phone_cost.h"
#include "nodelist_manager/compile/compile_fixture.h"
#include "support/paths.h"

namespace qx {
namespace {

using testing::HasSubstr;
using ControlFileTest = test::CompileFixture;

TEST_F(ControlFileTest, AnErrorEndsWith100AndLeavesTheDatabaseAlone) {
  // The list is changed after the first compile, so a run that wrongly went ahead would produce a
  // different QXNET.PVT and be noticed.
  const std::string list = outside_.Write("A.LST", ",1,Some_node\r\n");
  ASSERT_EQ(CompileWith("PVTLIST " + list + "\nCOST 1 2"), 0);
  const auto before = DatabaseFiles();
  outside_.Write("A.LST", ",2,Another_node\r\n");

  // Each entry follows a closed COST section and a valid PVTLIST line. That makes a lone "end"
  // invalid, since no section is open any more, and it makes QXNET.PVT a second list, which may
  // not be its own source. Zone numbers run from 1 to 65535, so both 0 and 65536 are refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"end", R"(? "END" is invalid in the global section)"},
      {"Dial\nPhone 2:2/2 1", R"(? "PHONE" is invalid in the current section)"},
      {"COST 1", R"(? "COST" requires two additional parameters)"},
      {"PHONE 2:2/2", R"(? "PHONE" requires two additional parameters)"},
      {"PHONE 2/2 1", R"(? "PHONE" requires a valid network address (2/2))"},
      {"POINTLIST", R"(? "POINTLIST" requires at least one additional parameter)"},
      {"POINTLIST " + list + " 2:2/2.1", R"(? "POINTLIST" requires a valid network address (2:2/2.1))"},
      {"PVTLIST nowhere.*", "? NOWHERE.*: File not found"},
      {"PVTLIST " + dir_.Path("QXNET.PVT"), " cannot be copied onto itself!"},
      {"USE net 1", R"(? "USE net" is not a valid command)"},
      {"USE ZONE", R"(? "USE ZONE" requires at least one additional parameter)"},
      {"use zone 1 0", R"(? "use zone 1 0" is not a valid command)"},
      {"USE ZONE 65536", " is not a valid command"},
      {"hello there", R"(? "HELLO" is not a valid command)"},
  };
  for (const auto& [lines, message] : cases) {
    SCOPED_TRACE(lines);
    EXPECT_EQ(CompileWith("COST 8 9\nEND\nPVTLIST " + list + '\n' + lines), 100);
    EXPECT_THAT(output_, HasSubstr(message));
    EXPECT_TRUE(DatabaseFiles() == before);
  }
}

TEST_F(ControlFileTest, OddLinesOnlyWarn) {
  g_manager.MissingOk = true;
  ASSERT_EQ(CompileWith("MODEM\nDIAL x\nEND\nDIFF\nnonsense\nEND\nPVTLIST NOWHERE\nCOST free 7\n1- none\nEND\nDIAL 0"),
            0);
  // The three warnings must follow each other directly, so neither the DIFF section nor the
  // missing list may print anything between them.
  EXPECT_THAT(output_, HasSubstr("  - Warning: MODEM .. END section ignored, it is configured in qxsetup\n"
                                 "? \"free  - Warning: Invalid default domestic cost, assuming zero\n"
                                 "  - Warning: Invalid cost for \"1-\", assuming zero\n"));
  OpenNodelist();
  // DIAL 0 sets a plain prefix, which goes in front of the whole number: 49-1 becomes 049-1.
  EXPECT_EQ(LookupPhoneCost("49-1", TranslatePhone::kYes).Phone, "049-1");
  EXPECT_EQ(LookupPhoneCost("1-1", TranslatePhone::kYes).Cost, 0);
  // Country 2 matches no cost line and is not the fixture's country 49, so it gets the second
  // default, 7. The unreadable domestic default "free" does not spoil it.
  EXPECT_EQ(LookupPhoneCost("2-1", TranslatePhone::kYes).Cost, 7);
}

TEST_F(ControlFileTest, ListsAreJoined) {
  outside_.Write("net.001", "Host,50,Old_issue\r\n");
  outside_.Write("net.z02", "an archive");
  // Touched last, net.002 is the one that net.* selects; net.001 is older, and net.z02 is an
  // archive. Its end marks must not reach the joined file, where they would stand in front of the
  // second list.
  KesTouchFile(outside_.Write("net.002", "Host,50,First_net\r\n\x1A\x1A"));
  const std::string second = outside_.Write("MORE.LST", ",1,Second_list");
  const std::string points = outside_.Write("POINTS.LST", ",4,A_point_here");

  ASSERT_EQ(CompileWith("PVTLIST " + outside_.Path("net.*") + " 77\nPVTLIST " + second + " 78\nPOINTLIST " + points +
                        " 2:280/2\nPOINTLIST " + points),
            0)
      << output_;
  EXPECT_THAT(output_, HasSubstr("Zone parameter can only be used with first PVTLIST"));
  EXPECT_EQ(dir_.Read("QXNET.PVT"), "\r\nHost,50,First_net\r\n\r\n,1,Second_list");
  // The address on the first POINTLIST line becomes a Boss line. The second has no address, so its
  // points stay with the same boss, 2:280/2.
  EXPECT_EQ(dir_.Read("QXPOINT.PVT"), "\r\nBoss,2:280/2\r\n,4,A_point_here\r\n\r\n,4,A_point_here");
  EXPECT_EQ(Find("77:50/1")->SystemName, "Second list");
  EXPECT_EQ(Find("2:280/2.4")->SystemName, "A point here");
}

TEST_F(ControlFileTest, TheJoinedFileItselfMayBeTheFirstList) {
  // As the first list, QXNET.PVT is kept in place and later lists are appended to it, so a failing
  // control file must not have touched it yet. Hence the run with the stray END before the one
  // that succeeds.
  const std::string own = "PVTLIST " + dir_.Write("QXNET.PVT", "Host,50,Edited_by_hand") + '\n';
  const std::string more = "PVTLIST " + outside_.Write("MORE.LST", ",1,Second_list") + '\n';

  EXPECT_EQ(CompileWith(own), 0);
  EXPECT_EQ(CompileWith(own + more + "END"), 100);
  EXPECT_EQ(dir_.Read("QXNET.PVT"), "Host,50,Edited_by_hand");
  EXPECT_EQ(CompileWith(own + more), 0);
  EXPECT_EQ(dir_.Read("QXNET.PVT"), "Host,50,Edited_by_hand\r\n,1,Second_list");
}

TEST_F(ControlFileTest, TheExampleDoesWhatItSays) {
  // Reads the example from the source tree, so a change to its dialling lines has to be matched by
  // the numbers expected below.
  const Bytes example = ReadWholeFile(test::SourcePath("examples/QXNODE.CTL")).value();
  ASSERT_EQ(CompileWith(std::string(AsText(example))), 0) << output_;
  OpenNodelist();
  for (const auto& [listed, dialled] : std::map<std::string, std::string>{
           {"46-8-123456", "123456"}, {"46-31-123456", "031-123456"}, {"000-192-0-2-1", "192.0.2.1"}}) {
    EXPECT_EQ(LookupPhoneCost(listed, TranslatePhone::kYes).Phone, dialled);
  }
}

}  // namespace
}  // namespace qx
