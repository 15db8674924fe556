/*
 * Runs the built qxnc2 program against a temporary station directory and judges it from outside,
 * by its errorlevel, output, log and the files it leaves. Each test starts from the fixture's
 * setup file, empty QXNODE.CTL and small nodelist, and changes these as it needs. Unattended runs
 * go through Run, which keeps the errorlevel and output; screens are driven through Start, with
 * Answers and Removes typing keys and waiting for the display to change. Some tests then open the
 * compiled nodelist in their own process to look up nodes and names.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <tuple>

#include "foundation/files/kes_file.h"
#include "foundation/text/bytes.h"
#include "foundation/text/checksums.h"
#include "foundation/text/strings.h"
#include "line/nodelist/node_lookup.h"
#include "line/nodelist/nodelist_cursor.h"
#include "startup/config/directories.h"
#include "support/child_process.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/test_nodelist.h"
#include "support/test_terminal.h"
#include "toolkit/text_buffer.h"

namespace qx {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> CommandLineOf(const std::string& parameters) {
  std::vector<std::string> arguments = SplitWords(parameters);
  arguments.insert(arguments.begin(), test::BuiltProgram("qxnc2"));
  return arguments;
}

class NodelistManagerTest : public testing::Test {
 protected:
  NodelistManagerTest() {
    // OpenNodelist takes no path, so lookups in the test's own process depend on this global
    // naming the same directory that the child gets as QX.
    g_directories.Nodelist = dir_.Path();
    test::WriteManagerSetup(dir_.Path());
    dir_.Write("QXNODE.CTL", "");
    dir_.Write("NODELIST.001", test::kSmallNodelist);
  }

  // Each run replaces output_, so it has to be checked before the next one. `variable` is one more
  // setting for the child's environment, used by RefusesToStart.
  int Run(const std::string& parameters, const std::string& variable = "QXOPT=") {
    const test::ProgramResult result =
        test::RunProgram(CommandLineOf(parameters), {.Environment = {"QX=" + dir_.Path(), variable}});
    output_ = result.Output;
    return result.Status;
  }

  // Starts the program on the terminal, in the station's directory.
  test::ChildProcess Start(const std::string& parameters) const {
    // The directory matters because tests type names without a path, such as new-note.txt, and
    // then look for them in dir_. COMSPEC names the shell for the test that opens one.
    return test::ChildProcess(CommandLineOf(parameters), {.Directory = dir_.Path(),
                                                          .Environment = {"QX=" + dir_.Path(), "COMSPEC=/bin/sh"},
                                                          .Terminal = terminal_.Device()});
  }

  // Choose a text that the keys bring up and that was not shown before, or the wait proves nothing
  // about the keys.
  bool Answers(std::string_view keys, std::string_view text) {
    terminal_.Type(keys);
    return terminal_.WaitFor(text);
  }

  // Receive runs on each try so that Text reflects what the program has drawn since. A text that
  // is absent gives true at once, so tests wait for it to appear before they ask for its removal.
  bool Removes(std::string_view keys, std::string_view text) {
    terminal_.Type(keys);
    return test::WaitUntil([&] {
      terminal_.Receive();
      return !Contains(terminal_.Text(), text);
    });
  }

  // The compiled database as one string, taken before and after a run to see whether any of its
  // four files changed. The log is left out because failed runs write to it too.
  std::string Database() const {
    return dir_.Read("NODELIST.QXX") + dir_.Read("USERLIST.QXX") + dir_.Read("PHONE.QXA") + dir_.Read("PHONE.QXX");
  }

  test::TempDir dir_;
  std::string output_;
  test::TestTerminal terminal_;
};

TEST_F(NodelistManagerTest, TheMailerFindsEveryNodeAndSysopOfALargeList) {
  const test::GeneratedNodelist list = test::GenerateNodelist(36000);
  dir_.Write("NODELIST.001", list.Text);

  ASSERT_EQ(Run("compile"), 0) << output_;
  EXPECT_THAT(output_, HasSubstr("Tolvarend/2; Nodelist Manager 2.26\n\n+ Press <Esc> to abort\n\n"));
  EXPECT_THAT(output_, HasSubstr("+ Reading userlist.. Sorting.. Writing.. Done.\n\n+ 36000 node(s) processed\n"));
  // The exact list also shows that no temporary file and no QXNCALIV.NOW is left behind.
  EXPECT_THAT(dir_.List(), ElementsAre("NODELIST.001", "NODELIST.QXX", "PHONE.QXA", "PHONE.QXX", "QXNC.LOG",
                                       "QXNODE.CTL", "SETUP.QX", "USERLIST.QXX"));
  // Nothing has changed since the first compile, so this one stops with 200. The log must then
  // hold both runs in order.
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
    // Names are filed surname first and several nodes may share one, so the loop walks on from the
    // first match to the entry with the right address. It stops at another surname or at the end,
    // and the check of Reference then fails.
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

  // The database that the test itself holds open is what makes the program fail on PHONE.QXA. It
  // must be closed again, because the next runs are to fail for other reasons.
  OpenNodelist();
  EXPECT_EQ(Run("forcecompile"), 4);
  EXPECT_THAT(output_, HasSubstr("PHONE.QXA: " + KesErrorText(KesErrorCode::kSharingViolation)));
  CloseNodelist();
  {
    KesFile being_written;
    // Stands for a program that is still writing the list. The block ends before the list is
    // rewritten below, so that the lock is gone by then.
    ASSERT_TRUE(KesFileOpen(dir_.Path("NODELIST.001"), kUpdateDenyAll, being_written));
    EXPECT_EQ(Run("forcecompile"), 4);
  }
  dir_.Write("NODELIST.001", std::string(test::kSmallNodelist) + "Nonsense,1,Last_line");
  EXPECT_EQ(Run("forcecompile"), 103);
  // The bad nodelist is still in place, so the 100 shows that the control file is checked before
  // the list.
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

// The CRC of the small nodelist, which its first line states as a distributed list does.
constexpr std::string_view kSmallNodelistCrc = "46033";

TEST_F(NodelistManagerTest, AListThatFailsItsCrcOrNoListAtAllLeavesTheDatabaseAlone) {
  const std::string first_line = ";A Friday, December 25, 2026 -- Day number 359 : " + std::string(kSmallNodelistCrc);
  const std::string whole = first_line + "\r\n" + std::string(test::kSmallNodelist);
  // The trailing Ctrl-Z is not covered by the stated CRC, and the list must compile all the same.
  dir_.Write("NODELIST.001", whole + "\x1A");
  ASSERT_EQ(Run("compile"), 0) << output_;
  const std::string before = Database();

  // Drops the last entry, node 11, but keeps the first line, so the CRC stated there no longer
  // fits the text.
  const std::string cut = whole.substr(0, whole.rfind(",11,"));
  const std::string cut_path = dir_.Write("NODELIST.002", cut);
  // Makes the cut list newer than the whole one by a clear margin, however coarse the file times
  // are. The messages below must name NODELIST.002.
  std::filesystem::last_write_time(cut_path, std::filesystem::last_write_time(cut_path) + std::chrono::seconds(10));
  EXPECT_EQ(Run("compile"), 103);
  const std::string refusal = "NODELIST\\.002: The CRC of the list is 20177, its first line says 46033";
  EXPECT_THAT(output_, ContainsRegex("\\? [^\n]*" + refusal + "\n"));
  EXPECT_THAT(dir_.Read("QXNC.LOG"), ContainsRegex("\\? [0-9:]+  [^\r]*" + refusal + "\r\n"));
  EXPECT_TRUE(Database() == before);

  // Forcing turns the refusal into a warning: the same text with "!" in place of "?", and a
  // database built from the cut list.
  EXPECT_EQ(Run("forcecompile"), 0) << output_;
  EXPECT_THAT(output_, ContainsRegex("! [^\n]*" + refusal + "; compiled anyway\n"));
  EXPECT_THAT(output_, HasSubstr("+ 13 node(s) processed"));
  const std::string forced = Database();
  EXPECT_FALSE(forced == before);

  for (const char* name : {"NODELIST.001", "NODELIST.002"}) dir_.Remove(name);
  // Forcing does not help when there is no list. The database to be left alone is now the one from
  // the forced run, not the first one.
  EXPECT_EQ(Run("forcecompile"), 4) << output_;
  EXPECT_THAT(output_, HasSubstr("NODELIST.???: " + KesErrorText(KesErrorCode::kFileNotFound)));
  EXPECT_TRUE(Database() == forced);
}

TEST_F(NodelistManagerTest, ASysopNameLeadsOnlyToTheEntryThatStays) {
  // A second entry for 2:280/2 with another sysop. It is the one that must stay, and the name from
  // the earlier entry must lead nowhere.
  dir_.Write("NODELIST.001", std::string(test::kSmallNodelist) + ",2,New_Owner,Haarlem,Olga_Other,5552,9600,CM\r\n");
  ASSERT_EQ(Run("compile"), 0) << output_;
  OpenNodelist();
  const std::optional<ListedNode> node = LookupNode({2, 280, 2, 0});
  ASSERT_TRUE(node.has_value());
  UserlistCursor users;
  const std::optional<UserlistEntry> olga = users.Search("OTHER OLGA");
  ASSERT_TRUE(olga && olga->Key.Name.starts_with("OTHER OLGA"));
  EXPECT_TRUE(olga->Reference == node->Reference);
  // The search may return a neighbouring name when there is no match, so the name itself is
  // checked. The text after << is built only when the check fails, and then bob has a value.
  const std::optional<UserlistEntry> bob = users.Search("BAKER");
  EXPECT_FALSE(bob && bob->Key.Name.starts_with("BAKER")) << AddressToText(bob->Key.Address);
  CloseNodelist();
}

TEST_F(NodelistManagerTest, ADamagedIndexIsFatal) {
  ASSERT_EQ(Run("compile"), 0);
  std::string index = dir_.Read("NODELIST.QXX");
  // One altered byte in the index is enough. The same phonecompile ends with 202 in the failures
  // test above, where the index is intact, so the 1 here comes from the damage.
  index[8] = 99;
  dir_.Write("NODELIST.QXX", index);
  dir_.Remove("PHONE.QXA");
  dir_.Write("QXNODE.CTL", "PHONE 2:280/1 1");

  EXPECT_EQ(Run("phonecompile"), 1);
  EXPECT_THAT(dir_.Read("QXNC.LOG"), ContainsRegex("! [0-9:]+  Fatal error: "));
  EXPECT_THAT(dir_.Read("TABLEACC.ERR"), HasSubstr("Error 1006: "));
  // A semaphore left behind would make the next start end with errorlevel 5, as RefusesToStart
  // shows.
  EXPECT_FALSE(dir_.Exists("QXNCALIV.NOW"));
}

TEST_F(NodelistManagerTest, AnUnattendedExportEndsByItself) {
  ASSERT_EQ(Run("compile"), 0);
  dir_.Write("OLD.TXT", "old");
  // The file is created as it was named, and one that is there answers to its name in any case.
  for (const auto& [typed, written, absent] : {
           std::tuple{"all.txt", "all.txt", "ALL.TXT"},
           {"old.txt", "OLD.TXT", "old.txt"},
       }) {
    // In the first row there is no such file, so it gets the name as typed. In the second, OLD.TXT
    // is there and is written over under its own name, with no old.txt beside it.
    EXPECT_EQ(Run("export nlist " + dir_.Path(typed) + " * ! NNNNNN"), 0) << output_;
    EXPECT_THAT(dir_.Read(written), HasSubstr("\r\n,11,Behind_The_Hub,Rotterdam,Hal_Hunt,5561,9600,XW\r\n"));
    EXPECT_FALSE(dir_.Exists(absent)) << typed;
  }

  EXPECT_EQ(Run("export nlist " + dir_.Path("all.txt") + " * ! NNN"), 101);
  EXPECT_THAT(output_, HasSubstr("Required length is six characters!"));
  // Unlike OLD.TXT, the nodelist itself is refused as a target and keeps its contents.
  EXPECT_EQ(Run("export nlist " + dir_.Path("NODELIST.001") + " * ! NNNNNN"), 4);
  EXPECT_EQ(dir_.Read("NODELIST.001"), test::kSmallNodelist);
}

TEST_F(NodelistManagerTest, BrowsesByNumberAndByName) {
  std::string list(test::kSmallNodelist);
  // Carries on from node 11, the last of the small list. Nodes 12 to 1499 share one sysop name and
  // 1500 alone has John Doe, so both searches must reach the far end of a long list.
  for (int node = 12; node < 1500; ++node) list += ',' + std::to_string(node) + ",System,City,Some_One,555,9600\r\n";
  dir_.Write("NODELIST.001", list + ",1500,Last_Stop,Edam,John_Doe,555,9600\r\n");
  ASSERT_EQ(Run("compile"), 0);

  // The password is set after the compile. It is typed below as "secret", so its case must not
  // matter.
  test::WriteManagerSetup(dir_.Path(), "SECRET");
  test::ChildProcess manager = Start("browse");
  ASSERT_TRUE(terminal_.WaitFor("Ann Archer"));
  ASSERT_TRUE(Answers("\rsecret\r", " Browse Nodelist "));
  ASSERT_TRUE(Answers("2:280/?\r", "Nodes in net 2:280"));
  ASSERT_TRUE(Answers("1500", "Last Stop"));
  ASSERT_TRUE(Answers("\x1B", "Address: 2:280/?"));
  ASSERT_TRUE(Answers("john doe\r", "Userlist browser (john doe)"));
  ASSERT_TRUE(Answers("\t", "Edam"));
  // Escape sent together with a letter stands for Alt and that letter, so this is Alt-Q.
  terminal_.Type("\x1Bq");
  EXPECT_EQ(manager.Wait(), 0);
}

TEST_F(NodelistManagerTest, OnlyACompileRunsWithoutThePassword) {
  test::WriteManagerSetup(dir_.Path(), "SECRET");
  EXPECT_EQ(Run("compile"), 0);
  // With nobody there to type the password, the run must end with 3 instead of waiting, and
  // without creating the export file.
  EXPECT_EQ(Run("export nlist " + dir_.Path("ALL.TXT") + " * ! NNNNNN"), 3);
  EXPECT_FALSE(dir_.Exists("ALL.TXT"));

  test::ChildProcess manager = Start("");
  ASSERT_TRUE(terminal_.WaitFor("Ann Archer"));
  // Alt-Z must open no shell, in the list or in the field.
  ASSERT_TRUE(Answers("\x1Bz\r\x1Bzwrong", "Password: ■■■■■░"));
  // Two marks and not seven: Enter has refused "wrong" and the field starts afresh.
  ASSERT_TRUE(Answers("\rab", "Password: ■■░"));
  ASSERT_TRUE(Removes("\x1B", "Password:"));
  // The first Escape closed the password field; this one ends the program, with the same
  // errorlevel as the export above.
  terminal_.Type("\x1B");
  EXPECT_EQ(manager.Wait(), 3);
}

TEST_F(NodelistManagerTest, EditsTheNameMacrosAndThenOffersTheMenu) {
  const std::string old_text = "ann,Ann Archer,2:280/1\r\nbob,Bob Baker,2:280/2\r\n";
  dir_.Write("NAMES.QX", old_text);
  test::ChildProcess manager = Start("editfile namemacros");
  ASSERT_TRUE(terminal_.WaitFor("Bob Baker"));

  // F7 and F8 mark Ann Archer's line as a block, Alt-F8 moves it to the end, and Alt-F6 starts the
  // replacement from the top. That is why bob comes before ann in the saved file.
  const std::string f7_down_f8 = "\x1B[18~\x1B[B\x1B[19~";
  const std::string ctrl_pgdn_alt_f8 = "\x1B[6;5~\x1B[19;3~";
  const std::string ctrl_pgup_alt_f6 = "\x1B[5;5~\x1B[17;3~";
  ASSERT_TRUE(Answers("; names\r" + f7_down_f8 + ctrl_pgdn_alt_f8 + ctrl_pgup_alt_f6, "Search and Replace"));
  ASSERT_TRUE(Answers(":280/\r:2801/\ra\x1Bq", "Save changes?"));
  ASSERT_TRUE(Answers("y", "Invoke temporary shell"));
  EXPECT_EQ(dir_.Read("NAMES.QX"), "; names\r\nbob,Bob Baker,2:2801/2\r\nann,Ann Archer,2:2801/1\r\n");
  EXPECT_EQ(dir_.Read("NAMES.BAK"), old_text);

  // Alt-N takes the same parameters as the command line. NODELIST.QXX did not exist before, so its
  // presence shows that the compile ran.
  ASSERT_TRUE(Answers("\x1Bncompile n\r", "-- Any key --"));
  EXPECT_TRUE(dir_.Exists("NODELIST.QXX"));
  ASSERT_TRUE(Removes(" ", "-- Any key --"));
  terminal_.Type("\x1B");
  EXPECT_EQ(manager.Wait(), 0);
}

TEST_F(NodelistManagerTest, TheEditorCreatesANewFileAsItWasNamedAndSavesAnExistingOneAsItself) {
  dir_.Write("OLD-NOTE.TXT", "old text\r\n");
  // What the program shows, and the keys that take it away again.
  struct Step {
    std::string Shown;
    std::string Keys;
  };
  // Ctrl-Y empties the input field, so that the typed name does not join the suggested one.
  const std::string ctrl_y = "\x19";
  const struct {
    std::string Parameters;
    std::vector<Step> Steps;
    std::string Written;
    std::string Text;
    std::string Absent;
  } cases[] = {
      {"editfile otherfile new-note.txt", {{"File not found", "\x1B"}}, "new-note.txt", "note\r\n", "NEW-NOTE.TXT"},
      {"editfile otherfile old-note.txt", {{"old text", ""}}, "OLD-NOTE.TXT", "note\r\nold text\r\n", "old-note.txt"},
      {"editfile routefile",
       {{"The suggested filename", ctrl_y + "route-b.qx\r"}, {"File not found", "\x1B"}},
       "route-b.qx",
       "note\r\n",
       "ROUTE-B.QX"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Parameters);
    test::ChildProcess manager = Start(entry.Parameters);
    // A step without keys only waits: an existing file opens straight away, with no message to
    // dismiss.
    for (const Step& step : entry.Steps) {
      ASSERT_TRUE(terminal_.WaitFor(step.Shown));
      if (!step.Keys.empty()) {
        ASSERT_TRUE(Removes(step.Keys, step.Shown));
      }
    }
    ASSERT_TRUE(Answers("note\r", "(modified)"));
    ASSERT_TRUE(Answers("\x13", "Save changes?"));
    ASSERT_TRUE(Answers("y", "Invoke temporary shell"));
    terminal_.Type("\x1B");
    EXPECT_EQ(manager.Wait(), 0);
    EXPECT_EQ(dir_.Read(entry.Written), entry.Text);
    // The same name in the other case must not exist, or the editor has changed the spelling or
    // written a second file beside the first.
    EXPECT_FALSE(dir_.Exists(entry.Absent));
  }
  EXPECT_EQ(dir_.Read("OLD-NOTE.BAK"), "old text\r\n");
}

TEST_F(NodelistManagerTest, TheEditorWritesABlockAndSavesUnderTheNamesAsTyped) {
  const std::string f7 = "\x1B[18~";
  const std::string f8 = "\x1B[19~";
  const std::string shift_f2 = "\x1B[1;2Q";
  const std::string ctrl_f2 = "\x1B[1;5Q";
  const std::string ctrl_y = "\x19";
  test::ChildProcess manager = Start("editfile otherfile notes.txt");
  ASSERT_TRUE(terminal_.WaitFor("File not found"));
  ASSERT_TRUE(Removes("\x1B", "File not found"));
  // F7 before and F8 after the typed line mark it as a block, which Shift-F2 then writes to a file
  // of its own.
  ASSERT_TRUE(Answers(f7 + "block\r" + f8 + shift_f2, "Write block"));
  ASSERT_TRUE(Removes(ctrl_y + "block.txt\r", "Write block"));
  ASSERT_TRUE(Answers(ctrl_f2, "Save file"));
  ASSERT_TRUE(Removes(ctrl_y + "saved-as.txt\r", "Save file"));
  // The text was just saved with Ctrl-F2, so leaving brings up the menu without asking about
  // changes.
  ASSERT_TRUE(Answers("\x13", "Invoke temporary shell"));
  terminal_.Type("\x1B");
  EXPECT_EQ(manager.Wait(), 0);
  EXPECT_EQ(dir_.Read("block.txt"), "block\r\n");
  EXPECT_EQ(dir_.Read("saved-as.txt"), "block\r\n");
  // notes.txt was named on the command line but neither save used that name, so it must not
  // appear.
  EXPECT_THAT(dir_.List(), testing::AllOf(testing::Not(testing::Contains("BLOCK.TXT")),
                                          testing::Not(testing::Contains("SAVED-AS.TXT")),
                                          testing::Not(testing::Contains("notes.txt"))));
}

TEST_F(NodelistManagerTest, AReadOnlyFileAndOneThatCannotBeSavedStayAsTheyWere) {
  const std::string text = "ann,Ann Archer,2:280/1\r\n";
  const std::string names = dir_.Write("NAMES.QX", text);
  const std::string f2 = "\x1BOQ";
  std::filesystem::permissions(names, std::filesystem::perms::owner_read);
  test::ChildProcess manager = Start("editfile namemacros");
  ASSERT_TRUE(terminal_.WaitFor("(read only)"));
  // Text, Enter, Ctrl-Y and F2 must all have no effect on a read-only file; the menu then follows
  // without a question about changes.
  ASSERT_TRUE(Answers("x\r\x19" + f2 + "\x13", "Invoke temporary shell"));
  EXPECT_THAT(dir_.List(), testing::Not(testing::Contains("NAMES.BAK")));

  // No file can take the place of a directory.
  std::filesystem::permissions(names, std::filesystem::perms::owner_all);
  // Saving over an existing file keeps the old text in NAMES.BAK. With a directory of that name in
  // the way, the save must fail and leave NAMES.QX as it is.
  dir_.MakeDir("NAMES.BAK");
  // Taken before the save that fails, to show that it leaves no temporary file.
  const std::vector<std::string> files = dir_.List();
  // The literal is split after \x1B because the "e" is a hexadecimal digit and would become part
  // of the escape. The keys are Alt-E, n and Enter to open the name macros again, then an x.
  ASSERT_TRUE(
      Answers("\x1B"
              "en\rx",
              "xann,"));
  ASSERT_TRUE(Answers(f2, "Access denied"));
  ASSERT_TRUE(Removes("\x1B", "Access denied"));
  EXPECT_EQ(dir_.List(), files);
  ASSERT_TRUE(Answers("\x1Bq", "Save changes?"));
  terminal_.Type("n");
  EXPECT_EQ(manager.Wait(), 0);
  EXPECT_EQ(dir_.Read("NAMES.QX"), text);
}

TEST_F(NodelistManagerTest, TheEditorRefusesAFileOverItsLineLimitAndAsksBeforeWritingOverAChangedOne) {
  std::string too_long;
  // The <= makes kMaxLines + 1 lines, one more than the editor accepts.
  for (size_t line = 0; line <= TextBuffer::kMaxLines; ++line) too_long += "x\r\n";
  dir_.Write("NAMES.QX", too_long);
  dir_.Write("NAMES.BAK", "backup");
  {
    // The block ends this program before the next one starts on the same terminal.
    test::ChildProcess manager = Start("editfile namemacros");
    ASSERT_TRUE(terminal_.WaitFor("Limit on number of lines has been exceeded"));
    ASSERT_TRUE(Answers("\x1B", "Invoke temporary shell"));
    terminal_.Type("\x1B");
    EXPECT_EQ(manager.Wait(), 0);
  }
  EXPECT_TRUE(dir_.Read("NAMES.QX") == too_long);
  EXPECT_EQ(dir_.Read("NAMES.BAK"), "backup");

  const std::string f2 = "\x1BOQ";
  const std::string loaded = "ann,Ann Archer,2:280/1\r\n";
  const std::string written_meanwhile = "bob,Bob Baker,2:280/2\r\n; by another program\r\n";
  dir_.Write("NAMES.QX", loaded);
  test::ChildProcess manager = Start("editfile namemacros");
  ASSERT_TRUE(terminal_.WaitFor("Ann Archer"));
  ASSERT_TRUE(Answers(";", ";ann,"));
  // Plays the part of another program that writes the file while the editor has it loaded.
  dir_.Write("NAMES.QX", written_meanwhile);
  ASSERT_TRUE(Answers(f2, "Changed on disk since it was loaded"));
  // Its title is the path as it is spelled on disk.
  EXPECT_THAT(terminal_.Text(), HasSubstr(" " + dir_.Path("NAMES.QX") + " "));
  EXPECT_THAT(terminal_.Text(), testing::Not(HasSubstr(UpperCaseStr(dir_.Path()))));
  ASSERT_TRUE(Removes("n", "Changed on disk"));
  EXPECT_EQ(dir_.Read("NAMES.QX"), written_meanwhile);
  EXPECT_EQ(dir_.Read("NAMES.BAK"), "backup");
  // Answering "n" settles nothing for later: the next save must ask again. After "y" the backup
  // holds the other program's text, not the one the editor loaded, so that text is not lost.
  ASSERT_TRUE(Answers(f2, "Changed on disk since it was loaded"));
  ASSERT_TRUE(Removes("y", "(modified)"));
  EXPECT_EQ(dir_.Read("NAMES.QX"), ";" + loaded);
  EXPECT_EQ(dir_.Read("NAMES.BAK"), written_meanwhile);
  ASSERT_TRUE(Answers("\x1Bq", "Invoke temporary shell"));
  terminal_.Type("\x1B");
  EXPECT_EQ(manager.Wait(), 0);
}

TEST_F(NodelistManagerTest, AShellReturnsToItsDialogAndAltQInTheEditorEndsTheProgram) {
  dir_.Write("ROUTE.QX", "HOLD 2:280/2\r\n");
  test::ChildProcess manager = Start("");
  ASSERT_TRUE(terminal_.WaitFor("Invoke temporary shell"));
  ASSERT_TRUE(Answers("\x1B[D\r", "The suggested filename"));
  ASSERT_TRUE(Answers("\x1Bz", "to return to the Nodelist Manager"));
  // The new file shows that a real shell ran the command, and the exit must bring back the dialog
  // from which it was opened.
  terminal_.Type("touch " + dir_.Path("SHELL") + "; exit\n");
  ASSERT_TRUE(terminal_.WaitFor("The suggested filename"));
  EXPECT_TRUE(dir_.Exists("SHELL"));
  ASSERT_TRUE(Answers("\r", "HOLD 2:280/2"));
  // Alt-Q ends the program from an editor opened through the menu. An editor started with editfile
  // goes back to the menu instead, as the tests above show.
  terminal_.Type("\x1Bq");
  EXPECT_EQ(manager.Wait(), 0);
}

TEST_F(NodelistManagerTest, EditFileChecksItsParametersAndEndsByItselfWithoutATerminal) {
  for (const auto& [parameter, message] : {
           std::pair{"route", "\"ROUTE\" is not a valid parameter for the EDITFILE option!"},
           {"otherfile", "\"OTHERFILE\" requires an additional filename!"},
           {"bannerfile", "\"BANNERFILE\" expands to an undefined configuration setting!"},
       }) {
    EXPECT_EQ(Run(std::string("editfile ") + parameter), 101);
    EXPECT_THAT(output_, HasSubstr(message));
  }
  // Valid parameters but no terminal to edit on: the run must end with 0 and not wait for keys.
  EXPECT_EQ(Run("editfile qxnodectlfile"), 0);
}

TEST_F(NodelistManagerTest, RefusesToStart) {
  EXPECT_EQ(Run("compile", "$QXFLAG=running"), 6);

  dir_.Write("QXNCALIV.NOW", "");
  EXPECT_EQ(Run("compile"), 5);
  EXPECT_THAT(output_, HasSubstr("Found existing QXNCALIV.NOW semaphore - program is already running!"));
  // The refused run must leave the semaphore alone, since it belongs to the program that is
  // already running.
  EXPECT_TRUE(dir_.Exists("QXNCALIV.NOW"));
  dir_.Remove("QXNCALIV.NOW");
  {
    KesFile log;
    // Stands for the mailer, which keeps its hold on the log. The block releases it before the
    // next case, which has to fail on the missing setup file.
    ASSERT_TRUE(KesFileCreate(dir_.Path("QXNC.LOG"), kWriteDenyWrite, log));
    EXPECT_EQ(Run("compile"), 4);
    EXPECT_THAT(output_, HasSubstr("? The mailer is running and holds " + dir_.Path("QXNC.LOG") +
                                   ": compile from its console (Alt-N), or freeze it first (QXFREEZE.0)\n"));
  }
  dir_.Remove("SETUP.QX");
  EXPECT_EQ(Run("compile"), 4);
  EXPECT_THAT(output_, HasSubstr("SETUP.QX: File not found"));
  EXPECT_FALSE(dir_.Exists("NODELIST.QXX"));
}

TEST_F(NodelistManagerTest, ASetupFileOfAnotherRevisionNamesItsPathAndTheSetupProgram) {
  constexpr size_t kIndicatorEnd = 0x2D12;
  constexpr size_t kBodyCrc = 0x0007;
  constexpr size_t kBody = 0x000B;
  constexpr size_t kFileCrc = 0x3967;
  ByteWriter image;
  image.Text(dir_.Read("SETUP.QX"));
  // Just the revision indicator is meant to be wrong, so both checksums are redone; otherwise the
  // program might stop at one of them first.
  image.At(kIndicatorEnd).U8(1);
  // Covers bytes 0x000B to 0x3966.
  image.At(kBodyCrc).U32(Crc32Of(image.View().first(kFileCrc).subspan(kBody)));
  // This must come last: it covers everything before 0x3967, including the body checksum just
  // written.
  image.At(kFileCrc).U32(Crc32Of(image.View().first(kFileCrc)));
  dir_.Write("SETUP.QX", AsText(image.View()));

  // QX as a person sets it, without the closing "/".
  const std::string directory = dir_.Path().substr(0, dir_.Path().size() - 1);
  EXPECT_EQ(Run("compile", "QX=" + directory), 4);
  EXPECT_THAT(output_, HasSubstr(directory + "/SETUP.QX: Invalid qxsetup revision indicator\n"));
}

}  // namespace
}  // namespace qx
