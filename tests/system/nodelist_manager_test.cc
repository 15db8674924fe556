#include <gmock/gmock.h>

#include "foundation/files/kes_file.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "startup/config/directories.h"
#include "support/child_process.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"
#include "support/test_terminal.h"

namespace qx {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;

class NodelistManagerTest : public testing::Test {
 protected:
  NodelistManagerTest() {
    g_directories.Nodelist = dir_.Path();
    test::WriteManagerSetup(dir_.Path());
    dir_.Write("QXNODE.CTL", "");
    dir_.Write("NODELIST.001", test::kSmallNodelist);
  }

  int Run(const std::string& parameters, const std::string& variable = "QXOPT=") {
    std::vector<std::string> arguments = SplitWords(parameters);
    arguments.insert(arguments.begin(), test::BuiltProgram("qxnc2"));
    const test::ProgramResult result = test::RunProgram(arguments, {.Environment = {"QX=" + dir_.Path(), variable}});
    output_ = result.Output;
    return result.Status;
  }

  std::string Database() const {
    return dir_.Read("NODELIST.QXX") + dir_.Read("USERLIST.QXX") + dir_.Read("PHONE.QXA") + dir_.Read("PHONE.QXX");
  }

  test::TempDir dir_;
  std::string output_;
};

TEST_F(NodelistManagerTest, TheMailerFindsEveryNodeAndSysopOfALargeList) {
  const test::GeneratedNodelist list = test::GenerateNodelist(36000);
  dir_.Write("NODELIST.001", list.Text);

  ASSERT_EQ(Run("compile"), 0) << output_;
  EXPECT_THAT(output_, HasSubstr("Tolvarend/2; Nodelist Manager 2.26\n\n+ Press <Esc> to abort\n\n"));
  EXPECT_THAT(output_, HasSubstr("+ Reading userlist.. Sorting.. Writing.. Done.\n\n+ 36000 node(s) processed\n"));
  EXPECT_THAT(dir_.List(), ElementsAre("NODELIST.001", "NODELIST.QXX", "PHONE.QXA", "PHONE.QXX", "QXNC.LOG",
                                       "QXNODE.CTL", "SETUP.QX", "USERLIST.QXX"));
  EXPECT_EQ(Run("/C"), 200);
  EXPECT_THAT(dir_.Read("QXNC.LOG"),
              ContainsRegex(", QXNC/2 2.26\r\n\\+ [0-9:]+  COMPILE\r\n.*\\+ [0-9:]+  Terminating with errorlevel 0\r\n"
                            ".*\\+ [0-9:]+  Terminating with errorlevel 200 \\(nodelist up-to-date\\)\r\n$"));

  OpenNodelist();
  for (const auto& expected : list.Entries) {
    const std::optional<ListedNode> node = LookupNode(expected.Address);
    ASSERT_TRUE(node && node->BossNet == expected.BossNet && node->BossNode == expected.BossNode &&
                node->Sysop.ends_with(' ' + expected.Surname))
        << AddressToText(expected.Address);

    UserlistCursor users;
    std::optional<UserlistEntry> user = users.Search(expected.Surname + ' ');
    while (user && user->Key.Address != expected.Address && user->Key.Name.starts_with(expected.Surname)) {
      user = users.Next();
    }
    ASSERT_TRUE(user && user->Reference == node->Reference) << expected.Surname;
  }
}

TEST_F(NodelistManagerTest, FailuresHaveTheirErrorlevelsAndLeaveTheDatabaseAlone) {
  ASSERT_EQ(Run("compile"), 0);
  const std::string before = Database();
  dir_.Write("QXNODE.CTL", "COST 1 2");

  OpenNodelist();
  EXPECT_EQ(Run("forcecompile"), 4);
  EXPECT_THAT(output_, HasSubstr("PHONE.QXA: " + KesErrorText(KesErrorCode::kSharingViolation)));
  CloseNodelist();
  {
    KesFile being_written;
    ASSERT_TRUE(KesFileOpen(dir_.Path("NODELIST.001"), kUpdateDenyAll, being_written));
    EXPECT_EQ(Run("forcecompile"), 4);
  }
  dir_.Write("NODELIST.001", std::string(test::kSmallNodelist) + "Nonsense,1,Last_line");
  EXPECT_EQ(Run("forcecompile"), 103);
  dir_.Write("QXNODE.CTL", "END");
  EXPECT_EQ(Run("forcecompile"), 100);
  EXPECT_THAT(output_, testing::EndsWith("? \"END\" is invalid in the global section\n"));
  EXPECT_THAT(dir_.Read("QXNC.LOG"),
              ContainsRegex("global section\r\n! [0-9:]+  Terminating with errorlevel 100\r\n$"));
  EXPECT_TRUE(Database() == before);

  dir_.Remove("PHONE.QXA");
  dir_.Write("QXNODE.CTL", "PHONE 2:280/1 1");
  EXPECT_EQ(Run("phonecompile"), 202);
}

TEST_F(NodelistManagerTest, ADamagedIndexIsFatal) {
  ASSERT_EQ(Run("compile"), 0);
  std::string index = dir_.Read("NODELIST.QXX");
  index[8] = 99;
  dir_.Write("NODELIST.QXX", index);
  dir_.Remove("PHONE.QXA");
  dir_.Write("QXNODE.CTL", "PHONE 2:280/1 1");

  EXPECT_EQ(Run("phonecompile"), 1);
  EXPECT_THAT(dir_.Read("QXNC.LOG"), ContainsRegex("! [0-9:]+  Fatal error: "));
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), HasSubstr("Error 1006: "));
  EXPECT_FALSE(dir_.Exists("QXNCALIV.NOW"));
}

TEST_F(NodelistManagerTest, AnUnattendedExportEndsByItself) {
  ASSERT_EQ(Run("compile"), 0);
  EXPECT_EQ(Run("export nlist " + dir_.Path("all.txt") + " * ! NNNNNN"), 0) << output_;
  EXPECT_THAT(dir_.Read("ALL.TXT"), HasSubstr("\r\n,11,Behind_The_Hub,Rotterdam,Hal_Hunt,5561,9600,XW\r\n"));

  EXPECT_EQ(Run("export nlist " + dir_.Path("all.txt") + " * ! NNN"), 101);
  EXPECT_THAT(output_, HasSubstr("Required length is six characters!"));
  EXPECT_EQ(Run("export nlist " + dir_.Path("NODELIST.001") + " * ! NNNNNN"), 4);
  EXPECT_EQ(dir_.Read("NODELIST.001"), test::kSmallNodelist);
}

TEST_F(NodelistManagerTest, BrowsesByNumberAndByName) {
  std::string list(test::kSmallNodelist);
  for (int node = 12; node < 1500; ++node) list += ',' + std::to_string(node) + ",System,City,Some_One,555,9600\r\n";
  dir_.Write("NODELIST.001", list + ",1500,Last_Stop,Edam,John_Doe,555,9600\r\n");
  ASSERT_EQ(Run("compile"), 0);

  test::TestTerminal terminal;
  test::ChildProcess manager({test::BuiltProgram("qxnc2"), "browse"},
                             {.Environment = {"QX=" + dir_.Path()}, .Terminal = terminal.Device()});
  const auto answers = [&](std::string_view keys, std::string_view text) {
    terminal.Type(keys);
    return terminal.WaitFor(text);
  };
  ASSERT_TRUE(terminal.WaitFor(" Browse Nodelist "));
  ASSERT_TRUE(answers("2:280/?\r", "Nodes in net 2:280"));
  ASSERT_TRUE(answers("1500", "Last Stop"));
  ASSERT_TRUE(answers("\x1B", "Address: 2:280/?"));
  ASSERT_TRUE(answers("john doe\r", "Userlist browser (john doe)"));
  ASSERT_TRUE(answers("\t", "Edam"));
  terminal.Type("\x1Bq");
  EXPECT_EQ(manager.Wait(), 0);
}

TEST_F(NodelistManagerTest, RefusesToStart) {
  EXPECT_EQ(Run("compile", "$QXFLAG=running"), 6);

  dir_.Write("QXNCALIV.NOW", "");
  EXPECT_EQ(Run("compile"), 5);
  EXPECT_THAT(output_, HasSubstr("Found existing QXNCALIV.NOW semaphore - program is already running!"));
  EXPECT_TRUE(dir_.Exists("QXNCALIV.NOW"));
  dir_.Remove("QXNCALIV.NOW");
  {
    KesFile log;
    ASSERT_TRUE(KesFileCreate(dir_.Path("QXNC.LOG"), kWriteDenyWrite, log));
    EXPECT_EQ(Run("compile"), 4);
    EXPECT_THAT(output_, ContainsRegex("\\? .*QXNC.LOG: "));
  }
  dir_.Remove("SETUP.QX");
  EXPECT_EQ(Run("compile"), 4);
  EXPECT_THAT(output_, HasSubstr("SETUP.QX: File not found"));
  EXPECT_FALSE(dir_.Exists("NODELIST.QXX"));
}

}  // namespace
}  // namespace qx
