/*
 * Checks when a compile is due and that the old database survives until a new one is complete.
 * Most tests begin with CompileAndChangeSources, which builds a database and then alters its
 * sources, so that an unwanted replacement shows up as a difference from before_. Faults, a mailer
 * or the Esc key then interrupt the run at a chosen point, and a batch run is compared with one
 * started from the menu.
 */
#include "foundation/input/keyboard.h"
#include "nodelist_manager/compile/compile_fixture.h"
#include "nodelist_manager/compile/compile_nodelist.h"
#include "platform/keyboard.h"
#include "support/fake_clock.h"
#include "support/file_faults.h"
#include "support/operator.h"

namespace qx {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class NodelistCompilerTest : public test::CompileFixture {
 protected:
  // Compiles a database with every kind of file, then changes all its sources but the raw nodelist.
  void CompileAndChangeSources() {
    const std::string lists = "PVTLIST " + outside_.Write("A.LST", "Host,50,Old_private_net\n") + "\nPOINTLIST " +
                              outside_.Write("P.LST", ",1,Old_point\n") + " 2:280/1\n";
    ASSERT_EQ(CompileWith(lists + "COST 1 2"), 0) << output_;
    // The added comment line shifts the entries after it, so positions in a new database would
    // differ as well as names.
    outside_.Write("A.LST", ";New\nHost,50,New_private_net,X,Some_One\n");
    outside_.Write("P.LST", ";New\n,1,New_point\n");
    dir_.Write("QXNODE.CTL", lists + "COST 3 4");
    // Taken after the sources have changed, which is harmless because DatabaseFiles leaves out the
    // control file and the lists lie in the other directory.
    before_ = DatabaseFiles();
  }

  std::map<std::string, std::string> before_;
};

TEST_F(NodelistCompilerTest, CompilesOnlyWhatHasChanged) {
  dir_.Write("QXPOINT.PVT", ",1,Some_point\n");
  EXPECT_EQ(Compile(ManagerVerb::kCompile), 0);
  EXPECT_EQ(Compile(ManagerVerb::kCompile), 200);
  EXPECT_EQ(output_, "The nodelist files are up-to-date.\n");
  EXPECT_EQ(Compile(ManagerVerb::kPhoneCompile), 200);
  EXPECT_EQ(Compile(ManagerVerb::kForceCompile), 0);

  // Each change alone must make the next compile run, and the one after it find nothing to do. In
  // the fifth, the list goes back further than the index, so the list's own time cannot be the
  // cause. In the last, nodelist.045 is newer than NODELIST.001 but older than the database, so it
  // counts because it is a different list.
  const std::vector<std::function<void()>> changes = {
      [&] { Age("NODELIST.QXX", 1000); },
      [&] { Age("PHONE.QXA", 1000); },
      [&] { dir_.Remove("USERLIST.QXX"); },
      [&] { dir_.Write("QXNODE.QXA", std::string(179, 0)); },
      [&] { Age("NODELIST.001", 2000), Age("USERLIST.QXX", 1000); },
      [&] { dir_.Write("nodelist.045", test::kSmallNodelist), Age("nodelist.045", 1000); },
  };
  // Present throughout the loop; if archives were not passed over, this one would be chosen as the
  // newest nodelist.
  dir_.Write("nodelist.z45", "an archive, and the newest of all");
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    EXPECT_EQ(Compile(ManagerVerb::kCompile), 0) << i << output_;
    EXPECT_EQ(Compile(ManagerVerb::kCompile), 200) << i;
  }
  EXPECT_FALSE(dir_.Exists("QXNODE.QXA"));
  // The index records the extension of its nodelist as a length byte and text. An octal escape
  // ends after three digits, so \003 is the length and 045 the text; the explicit size 9 keeps the
  // zero bytes.
  EXPECT_EQ(dir_.Read("NODELIST.QXX").substr(256, 9), std::string("\003045\2\3\0\0\0", 9));
  for (const char* index : {"NODELIST.QXX", "PHONE.QXX"}) EXPECT_EQ(dir_.Read(index).at(274), 49);
}

TEST_F(NodelistCompilerTest, PrivateListsAloneMakeADatabase) {
  dir_.Remove("NODELIST.001");
  dir_.Write("QXNET.PVT", "Host,50,Before_the_zone\nZone,9,Our_own\n");
  ASSERT_EQ(Compile(ManagerVerb::kCompile), 0);
  // With no raw nodelist there is no zone for the Host line to belong to, so only the Zone entry
  // is stored.
  EXPECT_THAT(AddressKeys(), testing::ElementsAre("9:9/0 0/0 1"));
  EXPECT_EQ(dir_.Read("NODELIST.QXX").substr(256, 4), "\3pvt");
}

TEST_F(NodelistCompilerTest, AFileErrorEndsWith4AndLeavesTheDatabaseAlone) {
  CompileAndChangeSources();
  struct Case {
    FileOperation Operation;
    std::string File;
    int Spare = 0;
  };
  // The faults run from reading the control file, through the temporary files, to deleting the old
  // NODELIST.QXX. Even that last failure must leave the database whole, so nothing may be replaced
  // before the deletion succeeds. The sources stay changed after a failure, which is why the cases
  // can share one setup.
  for (const Case& test : {Case{FileOperation::kOpen, "QXNODE.CTL"},
                           {FileOperation::kRead, "QXNODE.CTL", 1},
                           {FileOperation::kCreate, "PHONE.TMA"},
                           {FileOperation::kOpen, "PHONE.TMX"},
                           {FileOperation::kCreate, "QXUSER.TMP"},
                           {FileOperation::kOpen, "NODELIST.001"},
                           {FileOperation::kRead, "NODELIST.001", 1},
                           {FileOperation::kRead, "QXPOINT.TMT"},
                           {FileOperation::kWrite, "QXUSER.TMP"},
                           {FileOperation::kRead, "QXUSER.TMP"},
                           {FileOperation::kOpen, "NODELIST.TMX"},
                           {FileOperation::kDelete, "NODELIST.QXX"}}) {
    SCOPED_TRACE(test.File);
    // The log grows from case to case, so only the part added by this one is searched.
    const size_t logged = Log().size();
    {
      test::FileFaults faults;
      faults.Fail(test.Operation, test.File, KesErrorCode::kAccessDenied, test.Spare);
      EXPECT_EQ(Compile(), 4);
    }
    EXPECT_THAT(Log().substr(logged), ContainsRegex("\\? .*" + test.File + ": Access denied"));
    EXPECT_TRUE(DatabaseFiles() == before_);
  }
}

TEST_F(NodelistCompilerTest, AMailerThatStartsMeanwhileKeepsItsDatabase) {
  CompileAndChangeSources();
  on_output_ = [](std::string_view text) {
    // Opens the old database while the new one is being sorted, as a mailer would, so its files
    // are in use when the renaming begins.
    if (text.starts_with("Sorting")) OpenNodelist();
  };
  EXPECT_EQ(Compile(), 4);
  EXPECT_THAT(output_,
              HasSubstr("? Unable to rename temporary nodelist file to permanent file\n? PHONE.TMA ==> PHONE"));
  EXPECT_TRUE(DatabaseFiles() == before_);
}

TEST_F(NodelistCompilerTest, AHalfInstalledDatabaseIsNeitherUsedNorTakenForCurrent) {
  CompileAndChangeSources();
  {
    test::FileFaults faults;
    faults.Fail(FileOperation::kRename, "USERLIST", KesErrorCode::kAccessDenied);
    EXPECT_EQ(Compile(), 4);
  }
  // NODELIST.QXX is deleted before the other files are renamed. Its absence marks an unfinished
  // installation, so the next plain compile builds everything again.
  EXPECT_FALSE(dir_.Exists("NODELIST.QXX"));
  EXPECT_EQ(Compile(ManagerVerb::kCompile), 0);
  EXPECT_EQ(Find("2:50/0")->SystemName, "New private net");
}

TEST_F(NodelistCompilerTest, EscLeavesTheDatabaseAloneUnlessItsIndexesWereToBeKilled) {
  CompileAndChangeSources();
  test::FakeClock clock;
  on_output_ = [&](std::string_view text) {
    if (!text.starts_with("+ Compiling private")) return;
    test::InjectKeys({Key::kEsc});
    // Under a fake clock no time passes by itself, so it is moved on for the compile to notice the
    // key.
    clock.AdvanceSeconds(1);
  };
  EXPECT_EQ(Compile(), 0);
  // Esc ends with errorlevel 0 like a finished compile; only the missing summary and the unchanged
  // files tell them apart.
  EXPECT_THAT(output_, testing::Not(HasSubstr("processed")));
  EXPECT_TRUE(DatabaseFiles() == before_);

  // With this set, the two indexes are gone even though the compile was broken off, while the
  // phone data stays.
  g_manager.KillIndexVerb = true;
  EXPECT_EQ(Compile(), 0);
  before_.erase("NODELIST.QXX");
  before_.erase("USERLIST.QXX");
  EXPECT_TRUE(DatabaseFiles() == before_);
}

TEST_F(NodelistCompilerTest, FromTheMenuItAsksAndWaitsInAWindow) {
  ASSERT_EQ(Compile(), 0);
  // Drops the batch verb left by Compile, so that the next calls act as if chosen from the menu.
  g_manager = {};
  SimulateKeyboard(true);
  test::FakeClock clock;
  test::Operator user(clock);

  // The operator's steps are queued first because CompileNodelist does not return until they are
  // played. The x answers nothing, and Esc declines.
  user.Sees("Compile Nodelist").Sees("Compile anyway (Y,N)?").Type("x").Press(Key::kEsc);
  CompileNodelist(CompileMode::kFull);
  EXPECT_TRUE(user.Done());

  user.Type("y").Sees("+ 14 node(s) processed").Sees("-- Any key --").Press(Key::kAltQ);
  CompileNodelist(CompileMode::kFull);
  EXPECT_TRUE(user.Done());
  // Alt-Q closes the window but stays in the keyboard queue, so the caller can act on it too.
  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
  EXPECT_THAT(test::ScreenText(), testing::Not(HasSubstr("Compile")));
  EXPECT_EQ(g_manager.ExitErrorLevel, ManagerResult::kDone);
}

}  // namespace
}  // namespace qx
