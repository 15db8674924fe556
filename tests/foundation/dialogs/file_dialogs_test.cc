/*
 * Exercises the file picker, the file name prompt and the multiple file selection in a temporary
 * directory that is made current. The operator's input is queued before the dialog runs, and the
 * checks that follow look at the returned names, the screen and the files on disk. Dialogs return
 * DOS style paths with backslashes, while the disk tells upper from lower case, so much of the
 * work is to show that both spellings lead to the right file.
 */
#include <gmock/gmock.h>

#include "foundation/dialogs/file_name_prompt.h"
#include "foundation/dialogs/file_picker.h"
#include "foundation/dialogs/select_files.h"
#include "foundation/files/file_ops.h"
#include "foundation/files/paths.h"
#include "foundation/files/same_path.h"
#include "foundation/input/keyboard.h"
#include "foundation/text/strings.h"
#include "platform/host_path.h"
#include "support/file_faults.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"

namespace qx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using enum Key;

class FileDialogTest : public test::ConsoleTest {
 protected:
  // Making the directory current lets the tests use bare names such as a.txt, and gives the
  // dialogs a known place to fall back to.
  FileDialogTest() {
    dir_.Write("a.txt", "12345");
    dir_.Write("b.zip", std::string(30000, 'z'));
    dir_.Write("sub/c.txt", "c");
    EXPECT_TRUE(ChangeDirectory(dir_.Path()));
  }

  // The full DOS path in upper case, the form in which the dialogs return a name when its case
  // does not matter.
  static std::string Full(std::string_view name) {
    return UpperCaseStr(AppendBackslash(CurrentDirectoryPath()) + std::string(name));
  }

  // The text is copied into the check, which runs later, while the dialog is open.
  void DoesNotSee(const std::string& text) {
    operator_.Then([=] { EXPECT_THAT(test::ScreenText(), Not(HasSubstr(text))); });
  }

  test::TempDir dir_;
  FileSelection selection_;
};

TEST_F(FileDialogTest, PickerWalksDirectoriesAndKeepsItsMask) {
  // A patterned screen shows up a cell that is not put back: the whole screen must be equal before
  // and after.
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  operator_.Sees("[-sub-]").Type("a").Sees("5 bytes");
  // Names are shown as the disk spells them, so a.txt appears but A.TXT does not. b.zip is hidden
  // by the mask, which also holds in the subdirectory.
  DoesNotSee("A.TXT");
  DoesNotSee("b.zip");
  operator_.Press(kUp).Press(kEnter).Sees("c.txt").Press(kEnter).Sees("a.txt");
  // 30,000 / 1024 is 29.3, shown as 29 Kb.
  operator_.Press(kF3).Type("*.zip").Sees("*.zip").Press(kEnter).Press(kEnd).Sees("30,000 (29 Kb)").Press(kEnter);
  EXPECT_EQ(UpperCaseStr(PickFileFromDirectory(PickerOption::kMaskChange, "Pick", "*.TXT").value_or("")),
            Full("b.zip"));
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(FileDialogTest, PickerReturnsALongDirectoryNameWhole) {
  dir_.MakeDir("a-very-long-directory-name");
  DoesNotSee("a.txt");
  operator_.Press(kDown).Press(kF10);
  // Directory mode lists no files, and the result ends in a backslash.
  EXPECT_EQ(PickFileFromDirectory(PickerOption::kDirectories, "", ""), Full("a-very-long-directory-name\\"));
}

TEST_F(FileDialogTest, PickerFallsBackToTheCurrentDirectoryAndPassesAltQOn) {
  // A read-only file cannot be written to, so a picker that chooses an output file leaves it out.
  ASSERT_TRUE(KesSetFileAttr("a.txt", KesFileAttr::kReadOnly));
  operator_.Sees("Path not found").Press(kEsc).Sees("b.zip");
  DoesNotSee("a.txt");
  operator_.Press(kAltQ);
  EXPECT_EQ(PickFileFromDirectory(PickerOption::kOutput, "", "missing\\*.*"), std::nullopt);
  EXPECT_EQ(PeekKeyWord(), kAltQ);
}

TEST_F(FileDialogTest, PromptOpensThePickerForAnEmptyFieldADirectoryOrAMask) {
  FileNamePrompt prompt(PromptFlag::kOutput, "", "Save");
  // Leaving the picker with Esc returns to an empty field and does not end the prompt, so the next
  // two ways of opening it can follow in the same run.
  operator_.Press(kEnter).Sees("b.zip").Press(kEsc).Sees("Filename: \xB0");
  operator_.Type("*.txt").Press(kEnter).Sees("a.txt").Press(kEsc);
  operator_.Type("sub/").Press(kEnter).Sees("c.txt").Press(kF4).Press(kEnd).Type("new.txt").Press(kEnter);
  ASSERT_TRUE(prompt.Run());
  EXPECT_EQ(HostPath(prompt.Name()), dir_.Path() + "sub/new.txt");
  // No open mode was set, so the prompt only returns the name and creates nothing.
  EXPECT_THAT(dir_.List("sub"), ElementsAre("c.txt"));
  EXPECT_THAT(dir_.List(), ElementsAre("a.txt", "b.zip", "sub"));
}

TEST_F(FileDialogTest, PromptAsksBeforeItTouchesAnExistingFile) {
  struct Case {
    Key Answer;
    PromptOutcome Outcome;
    std::string Contents;
  };
  // The file is not reset between cases, so their order matters: Esc must leave 12345 for Enter to
  // append to, and only then may o overwrite the contents with a single +.
  const Case cases[] = {
      {kEsc, PromptOutcome::kCancelled, "12345"},
      {kEnter, PromptOutcome::kAppending, "12345+"},
      {KeyOfChar('o'), PromptOutcome::kCreated, "+"},
  };
  for (const Case& test : cases) {
    FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kAcceptExisting, "A.TXT", "Save");
    prompt.SetOpenMode(kUpdateDenyWrite);
    operator_.Press(kEnter).Sees("File exists").Press(test.Answer);
    // After a cancel the && stops before the write, as there is no open file to write to.
    EXPECT_EQ(prompt.Run() && KesFileWriteAll(prompt.File(), "+"), test.Answer != kEsc);
    EXPECT_EQ(prompt.Outcome(), test.Outcome);
    EXPECT_EQ(dir_.Read("a.txt"), test.Contents);
  }
}

TEST_F(FileDialogTest, PromptRefusesTheConsoleCreatesANewFileAndReportsFailures) {
  FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kRefuseConsole | PromptFlag::kAcceptExisting, "", "");
  prompt.SetOpenMode(kUpdateDenyWrite);
  // The refused device name leaves the field ready for new input, so new.cap is typed straight
  // after it.
  operator_.Type("con").Press(kEnter).Type("new.cap").Press(kEnter);
  ASSERT_TRUE(prompt.Run());
  EXPECT_EQ(prompt.Outcome(), PromptOutcome::kCreated);
  EXPECT_THAT(dir_.List(), ElementsAre("a.txt", "b.zip", "new.cap", "sub"));

  test::FileFaults faults;
  // Choosing to overwrite truncates the existing file, and that is the step made to fail. The
  // prompt must then keep the error code and leave no file open.
  faults.Fail(FileOperation::kTruncate, "a.txt", KesErrorCode::kWriteError);
  operator_.Type("a.txt").Press(kEnter).Type("o").Sees("Write error").Press(kEsc);
  EXPECT_FALSE(prompt.Run());
  EXPECT_EQ(prompt.LastError(), KesErrorCode::kWriteError);
  EXPECT_FALSE(prompt.File().IsOpen());
}

// Two directories differ only in case, so the typed spelling must decide where the file goes. This
// needs a host file system that keeps them apart.
TEST_F(FileDialogTest, PromptCreatesANewFileInTheDirectoryAsItWasTyped) {
  dir_.MakeDir("in");
  dir_.MakeDir("IN");
  for (const std::string directory : {"in", "IN"}) {
    FileNamePrompt prompt(PromptFlag::kOutput, "", "Capture");
    prompt.SetOpenMode(kUpdateDenyWrite);
    operator_.Type(directory + "/New.cap").Press(kEnter);
    ASSERT_TRUE(prompt.Run());
    EXPECT_EQ(prompt.Outcome(), PromptOutcome::kCreated);
    EXPECT_THAT(dir_.List(directory), ElementsAre("New.cap")) << directory;
  }
}

TEST_F(FileDialogTest, PromptOffersItsPathAsTheHostSpellsItAndTakesItBackEditedOrNot) {
  dir_.MakeDir("Mixed");
  const std::string offered = Full("MIXED\\SESSION.CAP");
  // The existing directory is shown as the disk spells it. SESSION.CAP does not exist yet, so its
  // offered spelling stays.
  const std::string shown = dir_.Path() + "Mixed/SESSION.CAP";
  struct Case {
    std::vector<Key> Edit;
    std::string Typed;
    // What a new file is named.
    std::string Created;
  };
  // SESSION.CAP has 11 characters, so 11 backspaces clear the name and leave the directory. One
  // backspace and a p give SESSION.CAp, and a new file keeps exactly that mixture.
  const Case cases[] = {
      {{}, "", "SESSION.CAP"},
      {std::vector<Key>(11, kBackspace), "session.cap", "session.cap"},
      {{kBackspace}, "p", "SESSION.CAp"},
  };
  for (const Case& test : cases) {
    FileNamePrompt prompt(PromptFlag::kOutput, offered, "Capture");
    prompt.SetOpenMode(kUpdateDenyWrite);
    operator_.Sees("Filename: " + shown);
    for (const Key key : test.Edit) operator_.Press(key);
    operator_.Type(test.Typed).Press(kEnter);
    ASSERT_TRUE(prompt.Run());
    if (test.Edit.empty()) {
      // An untouched field must give back the offered path itself, not the host's spelling of it.
      EXPECT_EQ(prompt.Name(), offered);
    }
    EXPECT_EQ(HostPath(prompt.Name()), dir_.Path() + "Mixed/" + test.Created);
    EXPECT_EQ(prompt.Outcome(), PromptOutcome::kCreated);
    // The file is closed and deleted so that the next case again finds no such file.
    EXPECT_TRUE(KesFileClose(prompt.File()));
    EXPECT_THAT(dir_.List("Mixed"), ElementsAre(test.Created));
    KesDeleteFile(prompt.Name());
  }

  // With the file present, its spelling on disk is the one offered, and whatever the edit, the
  // prompt must end at that file and not make a second one.
  dir_.Write("Mixed/session.cap", "");
  for (const Case& test : cases) {
    FileNamePrompt prompt(PromptFlag::kOutput | PromptFlag::kAcceptExisting, offered, "Capture");
    operator_.Sees("Filename: " + dir_.Path() + "Mixed/session.cap");
    for (const Key key : test.Edit) operator_.Press(key);
    operator_.Type(test.Typed).Press(kEnter);
    ASSERT_TRUE(prompt.Run());
    EXPECT_TRUE(test.Edit.empty() ? prompt.Name() == offered : IsSamePath(prompt.Name(), offered)) << prompt.Name();
  }
  EXPECT_THAT(dir_.List("Mixed"), ElementsAre("session.cap"));
}

TEST_F(FileDialogTest, SelectionCountsAFileOnceHoweverItIsNamed) {
  dir_.Write("list", "; comment\n" + dir_.Path("*.txt") + "\n");
  operator_.Sees("/missing.txt").Press(kEsc).Sees("1 file(s), 5 byte(s)");
  operator_.Type("a").Press(kEnter).Press(kSpace).Sees("1 file(s), 5 byte(s)").Press(kEsc);
  // The name in two spellings, the mask in the list file and the pick by hand all reach a.txt,
  // which counts once with its 5 bytes. The comment line in the list is skipped. Esc makes the
  // call return false but leaves the file in the selection.
  EXPECT_FALSE(SelectFiles("a.txt A.TXT missing.txt @list", "Send", 0, selection_));
  EXPECT_THAT(selection_.Names(), ElementsAre(Full("a.txt")));
  EXPECT_EQ(selection_.TotalSize(), 5);
}

TEST_F(FileDialogTest, SelectionWorksThroughItsMasks) {
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  // At ten bits per byte, 30,000 bytes take 300,000 / 2400 = 125 seconds, or 2:05.
  operator_.Press(kF5).Sees("1 file(s), 29 Kb - Estimated time at 2400 BPS:     2:05");
  // F10 goes on to the next mask. A missing path is reported and skipped, and the work continues
  // with the third.
  operator_.Press(kF10).Sees("Path not found").Press(kEsc).Sees("c.txt").Press(kF5).Sees("2 file(s)");
  // The click opens the list of chosen files, where b.zip is removed; the 1 byte left is c.txt.
  operator_.Click(10, 20).Sees("Del-Delete").Press(kUp).Press(kDel).Sees("1 file(s), 1 byte(s)").Press(kF10);
  EXPECT_TRUE(SelectFiles("*.zip missing\\*.* sub\\*.txt", "Send", 2400, selection_));
  EXPECT_THAT(selection_.Names(), ElementsAre(Full("sub\\c.txt")));
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(FileDialogTest, SelectionTellsApartNamesThatDifferOnlyInCase) {
  dir_.Write("A.TXT", "other");
  operator_.Press(kF5).Press(kF10);
  EXPECT_TRUE(SelectFiles("*.txt", "", 0, selection_));
  // With both files present the upper case form would name the other one, so a.txt has to keep its
  // own spelling.
  EXPECT_THAT(selection_.Names(), ::testing::UnorderedElementsAre(Full("A.TXT"), ::testing::EndsWith("\\a.txt")));
}

TEST_F(FileDialogTest, SelectionIsLimitedAndTimesOut) {
  // Fills the selection to its limit, so that one more file is refused.
  for (int number = 0; number < FileSelection::kMaxFiles; ++number)
    ASSERT_TRUE(selection_.Add(std::to_string(number), 0));
  operator_.Sees("Out of memory").Press(kEsc);
  EXPECT_FALSE(SelectFiles("a.txt", "", 0, selection_));

  operator_.Press(kF5).Sees("Out of memory").Press(kEsc).Sees("2,000 file(s)").Press(kTab).Press(kF5);
  EXPECT_FALSE(SelectFiles("", "", 0, selection_));
  EXPECT_EQ(selection_.Count(), 0);
  // No key ends the second call. It gives up after 45 seconds on the test clock and leaves the
  // selection empty.
  EXPECT_EQ(clock_.ElapsedMs() / 1000, 45);
}

}  // namespace
}  // namespace qx
