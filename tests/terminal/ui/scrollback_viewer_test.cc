#include "terminal/ui/scrollback_viewer.h"

#include <gtest/gtest.h>

#include "foundation/input/keyboard.h"
#include "support/file_faults.h"
#include "support/screen_checks.h"
#include "support/temp_dir.h"
#include "terminal/state/terminal_screen.h"
#include "terminal/state/terminal_state.h"

namespace qx {
namespace {

using test::ScreenLine;

std::string NumberedLines(int first, int last) {
  std::string text;
  for (int line = first; line <= last; ++line) text += "line " + std::to_string(line) + "\r\n";
  return text;
}

// A hundred lines have been received, and a prompt that the remote has erased again.
class ScrollbackViewerTest : public test::ConsoleTest {
 protected:
  ScrollbackViewerTest() {
    g_terminal_config.ScrollbackKilobytes = 64;
    g_terminal.Emulation = TerminalEmulation::kAnsi;
    for (const char c : NumberedLines(1, 100) + "More?\r\033[K") ShowReceived(c);
    PlaceTerminalCursor();
  }

  void ExpectTopLine(int number) {
    operator_.Then([number] { EXPECT_EQ(ScreenLine(1), "line " + std::to_string(number)); });
  }

  void Dump(Key key, std::string_view name) { operator_.Press(key).Type(directory_.Path(name)).Press(Key::kEnter); }

  test::TempDir directory_;
};

TEST_F(ScrollbackViewerTest, MovesByKeysAndClicksAndLeavesTheScreenAsItWas) {
  const AreaCopy before(WholeScreen());
  const Cursor cursor = GetCursor();
  operator_.Sees("F3-Screen to disk  F4-Buffer to disk  Del-Remove buffer            PgUp PgDn \x18 \x19");
  for (const auto& [key, top] : {std::pair{Key::kDown, 78},
                                 {Key::kPgUp, 55},
                                 {Key::kUp, 54},
                                 {Key::kCtrlPgDn, 78},
                                 {Key::kCtrlPgUp, 1},
                                 {Key::kUp, 1},
                                 {Key::kPgDn, 24}}) {
    operator_.Press(key);
    ExpectTopLine(top);
  }
  operator_.Click(76, 25).Click(73, 25).Click(68, 25).Click(78, 25).Click(78, 25).Click(80, 25).Click(80, 24);
  ExpectTopLine(46);
  operator_.Press(Key::kAltQ);
  ScrollbackViewer();

  EXPECT_EQ(PeekKeyWord(), Key::kAltQ);
  EXPECT_EQ(GetCursor(), cursor);
  EXPECT_EQ(AreaCopy(WholeScreen()), before);
}

TEST_F(ScrollbackViewerTest, DumpsTheViewOrEverythingWithoutErasedText) {
  operator_.Press(Key::kCtrlPgUp);
  Dump(Key::kF3, "VIEW");
  Dump(Key::kF4, "ALL");
  operator_.Press(Key::kF4).Sees("SCRLDUMP.TXT").Press(Key::kEsc).Press(Key::kEsc);
  ScrollbackViewer();
  EXPECT_EQ(directory_.Read("VIEW"), NumberedLines(1, 24));
  EXPECT_EQ(directory_.Read("ALL"), NumberedLines(1, 100) + "\r\n");
}

TEST_F(ScrollbackViewerTest, ReportsAFailedDumpAndGoesOn) {
  test::FileFaults faults;
  faults.Fail(FileOperation::kWrite, "ALL", KesErrorCode::kWriteError);
  Dump(Key::kF4, "ALL");
  operator_.Sees("Unable to write data to file").Press(Key::kSpace).Sees("Del-Remove buffer").Press(Key::kEsc);
  ScrollbackViewer();
}

TEST_F(ScrollbackViewerTest, DroppingTheHistoryKeepsTheWholeScreen) {
  operator_.Press(Key::kPgUp).Press(Key::kDel).Type("C").Press(Key::kDel).Type("O");
  ScrollbackViewer();
  TtyOutput(NumberedLines(101, 101));
  Dump(Key::kF4, "ALL");
  operator_.Press(Key::kEsc);
  ScrollbackViewer();
  EXPECT_EQ(directory_.Read("ALL"), NumberedLines(77, 101) + "\r\n");
}

}  // namespace
}  // namespace qx
