/*
 * Drives the text editor through a simulated operator and compares the saved file with the
 * expected text. Keys and expected screens are queued on operator_ first, then EditFile plays them
 * and returns when the editor is left. The tests cover loading, moving, searching, blocks and
 * macros, and then what happens to the text when a file operation fails or the file is read-only.
 */
#include "nodelist_manager/editor/edit_file.h"

#include <gmock/gmock.h>

#include "foundation/files/file_ops.h"
#include "foundation/input/keyboard.h"
#include "foundation/process/program.h"
#include "foundation/text/strings.h"
#include "support/file_faults.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "toolkit/text_buffer.h"
#include "toolkit/window_style.h"

namespace qx {
namespace {

using testing::HasSubstr;
using testing::Not;

class EditFileTest : public test::ConsoleTest {
 protected:
  EditFileTest() { g_program.Kind = ProgramKind::kNodelistManager; }

  // Lets the operator work on a file, then save it and leave; returns what it holds afterwards.
  std::string Edit(std::string_view contents) {
    // Added after whatever the test has queued, so a test must queue its own steps before it calls
    // Edit, and they must leave the editor ready to save.
    operator_.Press(Key::kF2).Press(Key::kCtrlS);
    EditFile(dir_.Write("route.qx", contents));
    return dir_.Read("route.qx");
  }

  test::Operator& SeesCursorAt(int line, int column) {
    // The blank at the end keeps column 1 from matching column 10 or 15.
    return operator_.Sees(" L" + std::to_string(line) + '\xFA' + std::to_string(column) + ' ');
  }

  test::TempDir dir_;
};

TEST_F(EditFileTest, LoadingBlanksTabsAndEndMarksAndTheScreenComesBack) {
  test::FillScreenWithPattern();
  const AreaCopy before(WholeScreen());
  operator_.Sees("route.qx").Sees("INS   0% ").Press(Key::kIns).Type("A").Sees("(modified)").Sees("OVR");
  // The tab and the end mark each load as a blank. Each line keeps its own ending, the first CR LF
  // and the second LF alone.
  EXPECT_EQ(Edit("a\tb\x1A\r\nc\n"), "A b \r\nc\n");
  EXPECT_TRUE(AreaCopy(WholeScreen()) == before);
}

TEST_F(EditFileTest, TheViewFollowsTheCursorBothWays) {
  std::string text;
  // Lines of 93 characters are wider than the window, so End has to scroll sideways before "end"
  // can be seen.
  for (int line = 1; line <= 100; ++line) text += PadRight('<' + std::to_string(line) + '>', 90, '.') + "end\n";
  operator_.Sees("<20>").Press(Key::kPgDn).Sees("<39>");
  SeesCursorAt(20, 1).Press(Key::kCtrlG).Type("77\r").Sees("<77>").Press(Key::kEnd).Sees("..end ");
  operator_.Press(Key::kHome).Press(Key::kCtrlHome);
  SeesCursorAt(58, 1).Click(6, 5);
  SeesCursorAt(60, 5).Press(Key::kCtrlG).Type("9999\r");
  // Neither the second key of a sequence nor a control character is typed.
  SeesCursorAt(101, 1).Press(Key::kCtrlO).Type("x").Press(Key::kEsc).Press(Key::kCtrlU);
  EXPECT_EQ(Edit(text), text);
}

TEST_F(EditFileTest, SearchGoesFromMatchToMatchAndReportsAMiss) {
  operator_.Press(Key::kAltF5).Type("route\r").Sees("to continue search");
  // The cursor stands on the last letter of a match: column 5 for ROUTE at the start of a line,
  // column 8 for the one after "NO-".
  SeesCursorAt(1, 5).Then([] { EXPECT_EQ(test::ScreenCell(2, 3).Attr, g_window_style.Colours.Marks.back()); });
  operator_.Type(" ").Press(Key::kEsc);
  // Enter alone repeats the previous search text. After a miss the cursor stays where it was.
  SeesCursorAt(2, 8).Press(Key::kAltF5).Press(Key::kEnter).Sees("\"route\"").Sees("Search string not found");
  operator_.Press(Key::kEnter);
  SeesCursorAt(2, 8);
  Edit("ROUTE-TO\nNO-ROUTE\n");
}

TEST_F(EditFileTest, ReplaceAsksSkipsAndNeverMatchesItsOwnReplacement) {
  // The y replaces the first match, the blank skips the second and a replaces the rest. Since
  // UNHOLD contains HOLD, the search must go on behind the inserted text or it would never end.
  operator_.Press(Key::kAltF6).Type("hold\rUNHOLD\r").Sees("to replace all").Type("y a");
  SeesCursorAt(2, 13);
  EXPECT_EQ(Edit("HOLD Hold\nholdHOLD.\n\n"), "UNHOLD Hold\nUNHOLDUNHOLD.\n\n");
}

TEST_F(EditFileTest, TheMacrosMenuTypes) {
  operator_.Press(Key::kAltM).Type("p").Press(Key::kAltM).Type("2").Press(Key::kTab).Press(Key::kAltM).Type("3");
  // The first two choices give 19 characters, and Tab fills up to 24, so the date starts in column
  // 25.
  EXPECT_EQ(Edit(""), "FORWARD-TO ROUTE.QX     05 Jan 98");
}

TEST_F(EditFileTest, BlocksGoToAndComeFromFiles) {
  const std::string block = dir_.Write("BLOCK.TXT", "1\t\x1A\r\n");
  operator_.Press(Key::kRight).Press(Key::kCtrlI).Type(block + '\r');
  // The inserted block is still marked, so it can be written straight back. Appending it to its
  // own source keeps the old bytes and adds the cleaned form, in which the tab is a blank and the
  // end mark an asterisk.
  operator_.Press(Key::kShiftF2).Press(Key::kEnter).Sees("File exists").Type("a");
  operator_.Press(Key::kAltF2).Type(dir_.Write("EMPTY.TXT", "") + '\r').Sees("File is empty").Press(Key::kEsc);
  EXPECT_EQ(Edit("ab\n"), "a1 *\nb\n");
  EXPECT_EQ(dir_.Read("BLOCK.TXT"), "1\t\x1A\r\n1 *\n");
}

TEST_F(EditFileTest, ABlockFileThatCannotBeClosedIsReported) {
  test::FileFaults faults;
  // A write error may first come to light on closing, so the result of the close must be checked
  // as well.
  faults.Fail(FileOperation::kClose, "BLOCK.TXT", KesErrorCode::kWriteError);
  operator_.Press(Key::kAltF7)
      .Press(Key::kShiftF2)
      .Type(dir_.Path("BLOCK.TXT") + '\r')
      .Sees("Write error")
      .Press(Key::kEsc);
  Edit("word");
}

TEST_F(EditFileTest, ANameInSmallLettersIsNotTakenForItsTwinInCapitals) {
  dir_.Write("ROUTE.QX", "twin");
  operator_.Type("x");
  EXPECT_EQ(Edit("own"), "xown");
  EXPECT_EQ(dir_.Read("ROUTE.QX"), "twin");
}

TEST_F(EditFileTest, AShortReadInsertsOnlyWhatArrived) {
  const std::string block = dir_.Write("BLOCK.TXT", "0123456789");
  SetFileFaultHook([&](FileOperation operation, std::string_view path) {
    // Shortens the file just before it is read, after the block of ten bytes was chosen. Only the
    // three bytes that arrive may be inserted, not the rest of the buffer.
    if (operation == FileOperation::kRead && path == block) dir_.Write("BLOCK.TXT", "012");
    return KesErrorCode::kNone;
  });
  operator_.Press(Key::kAltF2).Type(block + '\r').Sees("Read error").Press(Key::kEsc);
  EXPECT_EQ(Edit("ab"), "012ab");
  // The hook is global and refers to this test's locals, so it must not outlive the test.
  SetFileFaultHook(nullptr);
}

TEST_F(EditFileTest, AReadOnlyFileRefusesEveryChangeButCanBeSavedElsewhere) {
  const std::string path = dir_.Write("ROUTE.QX", "text\n");
  ASSERT_TRUE(KesSetFileAttr(path, KesFileAttr::kReadOnly));
  operator_.Sees("(read only)").Type("x");
  // None of these may open a prompt or change the text, or the steps that follow would go to the
  // wrong place.
  for (const Key key : {Key::kAltF2, Key::kCtrlI, Key::kAltF6, Key::kAltM, Key::kF2}) operator_.Press(key);
  // Declining to overwrite returns to the file name prompt, where another name can be typed.
  operator_.Press(Key::kCtrlF2).Sees("Save file").Press(Key::kEnter).Sees("File exists").Press(Key::kEsc);
  operator_.Type(dir_.Path("COPY.QX") + '\r').Press(Key::kCtrlS);
  EditFile(path);
  EXPECT_EQ(dir_.Read("COPY.QX"), "text\n");
  EXPECT_THAT(dir_.List(), testing::ElementsAre("COPY.QX", "ROUTE.QX"));
}

TEST_F(EditFileTest, AModifiedTextIsLeftOnlySavedOrOnPurpose) {
  test::FileFaults faults;
  // The directory stands in for the file name, so the fault does not depend on which name the
  // editor writes to.
  faults.Fail(FileOperation::kWrite, dir_.Path(), KesErrorCode::kDiskFull);
  operator_.Type("x").Press(Key::kCtrlS).Sees("Save changes?").Press(Key::kEsc);
  operator_.Press(Key::kCtrlZ).Type("y").Sees(KesErrorText(KesErrorCode::kDiskFull)).Press(Key::kEsc);
  // A failed save must leave the text marked as modified, so that leaving asks again; n then gives
  // it up on purpose.
  operator_.Sees("(modified)").Press(Key::kAltQ).Type("n");
  EditFile(dir_.Write("ROUTE.QX", "old"));
  EXPECT_EQ(dir_.Read("ROUTE.QX"), "old");
  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
}

TEST_F(EditFileTest, AFileThatCannotBeLoadedWholeIsNotEditedAndAMissingOneIsNew) {
  // One byte over the limit. Cutting the text to fit would lose data on the next save, so the
  // editor must refuse the file.
  const std::string large(TextBuffer::kMaxSize + 1, 'x');
  operator_.Sees("File too large to edit").Press(Key::kEsc);
  EditFile(dir_.Write("LARGE", large));
  EXPECT_TRUE(dir_.Read("LARGE") == large);
  EXPECT_THAT(dir_.List(), testing::ElementsAre("LARGE"));

  operator_.Sees("File not found").Press(Key::kEsc).Type("one\r").Press(Key::kAltF).Press(Key::kEnter).Type("y");
  operator_.Sees("(no filename)").Press(Key::kF3).Press(Key::kEsc).Press(Key::kCtrlS);
  EditFile(dir_.Path("NEW.TXT"));
  // A line typed into a new file ends with CR LF.
  EXPECT_EQ(dir_.Read("NEW.TXT"), "one\r\n");

  // Refused from inside the editor, the file leaves an empty text that is no file at all.
  const auto status = [] { return test::ScreenLine(ScreenRows() - 2); };
  operator_.Press(Key::kF3).Sees("LARGE").Type("L").Press(Key::kEnter);
  operator_.Sees("File too large to edit").Press(Key::kEsc).Then([&] {
    EXPECT_THAT(status(), testing::AllOf(HasSubstr("(no filename)"), Not(HasSubstr("(new file)"))));
  });
  // Leaves without a question, as the empty text has nothing to save.
  operator_.Press(Key::kCtrlS);
  EditFile(dir_.Write("SMALL.TXT", "small"));
}

}  // namespace
}  // namespace qx
